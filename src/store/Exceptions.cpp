// filled by the exceptions/extension work
#include "store/Exceptions.h"

#include "store/FileSystem.h"
#include "store/Workspace.h"

namespace varsen {

int AppendException(Workspace& ws, const StudentRecord& record) {
    // The fields are joined by bare commas; with the name last, a comma inside it leaves the first
    // two in place.
    return AppendTextLines(ws.WorkFile("exceptions.tmp"),
                           {ws.dates.dj + "," + record.StudentNumber() + "," + record.StudentName()});
}

}  // namespace varsen
