#include "store/formats/GroupFile.h"

#include <utility>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"

namespace varsen {

GroupFile::GroupFile(std::filesystem::path workingDir) : workingDir_(std::move(workingDir)) {}

std::filesystem::path GroupFile::Path() const {
    return ResolveFileName(workingDir_, kFlagFile);
}

bool GroupFile::Exists() const {
    return FileExistsCi(workingDir_, kFlagFile);
}

GroupFileReading GroupFile::Read() const {
    GroupFileReading reading;
    int error = 0;
    const std::optional<std::string> bytes = ReadFileBytes(Path(), error);
    if (!bytes) {
        reading.error = error != kFileOk ? error : kFileNotFound;
        return reading;
    }
    std::vector<std::string> lines = SplitFields(*bytes, '\n');
    if (bytes->ends_with('\n'))
        lines.pop_back();  // the last line's end starts no line
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    if (lines.empty())
        return reading;
    const long count = LeadingNumber(lines.front());
    for (long i = 1; i <= count && i < static_cast<long>(lines.size()); ++i)
        reading.groups.push_back(lines[static_cast<std::size_t>(i)]);
    return reading;
}

int GroupFile::CreateFlags() const {
    return WriteTextFileAtomic(Path(), {" 6", "!-7 day kids", "?-whole school", "F-Female Students",
                                        "M-Male Students", "W-Withdrawn Students", "O-Off Track"});
}

GroupFileReading GroupFile::ReadForNewStudent() const {
    if (!Exists()) {
        if (const int error = WriteTextFileAtomic(Path(), {"2", "W-Withdrawn Students", "?-Whole School"});
            error != kFileOk)
            return {{}, error};
    }
    return Read();
}

}  // namespace varsen
