#pragma once
#include <string>
#include <vector>

namespace varsen {

// Hands a page, a document or a program of this installation to the desktop.
// Each call answers whether the desktop accepted it.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual bool OpenDocument(const std::string& path) = 0;
    virtual bool StartProgram(const std::string& path, const std::vector<std::string>& args) = 0;
};

}  // namespace varsen
