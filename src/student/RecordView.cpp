#include "student/RecordView.h"

#include "store/Workspace.h"

namespace varsen {

VideoContent BuildVideoContent(Workspace&, bool, std::string_view) {
    return {};
}

VideoHistory FillStudentHistoryList(Workspace&, bool) {
    return {};
}

VideoContent BuildVideoContentReadOnly(Workspace&, const StudentRecord&, long, RecordFile&, bool) {
    return {};
}

std::string VideoNoteKey(std::string_view cell) {
    return std::string(cell);
}

std::vector<std::string> TidyNotesFolder(const std::filesystem::path&, const std::vector<std::string>&,
                                         std::filesystem::file_time_type) {
    return {};
}

}  // namespace varsen
