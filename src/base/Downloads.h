#pragma once
// Fetching the publisher's data set: the subscriber comparison and the copy
// window. A workstation that does not share has nothing to fetch.
#include <filesystem>

namespace varsen {

struct Workspace;

class Downloads {
public:
    virtual ~Downloads() = default;
    // The subscriber comparison with the publisher's list of changes.
    virtual void DDRS(Workspace&) {}
    // Copies the published files from `from` into `to` (modal copy window).
    virtual void CopyDataFiles(Workspace&, const std::filesystem::path& /*from*/,
                               const std::filesystem::path& /*to*/) {}
    // Copies last year's published data set (named after the year folder in
    // ws.dates.VRSDIR) from `from` into a folder of its own, `to`: no
    // refusal check, and the publish sequence is left alone.
    virtual void CopyArchiveDataFiles(Workspace&, const std::filesystem::path& /*from*/,
                                      const std::filesystem::path& /*to*/) {}
};

}  // namespace varsen
