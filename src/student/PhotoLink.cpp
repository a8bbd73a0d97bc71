#include "student/PhotoLink.h"

namespace varsen {

std::vector<std::string> PhotoLinkFields(std::string_view) {
    return {};
}

std::string PhotoLinkNumber(std::string_view number) {
    return std::string(number);
}

std::optional<PhotoFound> FindPhotoFile(const SettingsState&, std::string_view) {
    return std::nullopt;
}

std::string PhotoLoadErrorText(const SettingsState&) {
    return {};
}

}  // namespace varsen
