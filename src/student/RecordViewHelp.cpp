#include "student/RecordViewHelp.h"

namespace varsen {

std::string StatusHelpText(const SiteState&, std::string_view) {
    return {};
}
std::string DemeritsHelpText(const StudentRecord&, const SettingsState&) {
    return {};
}
std::string PhoneHelpText(std::string_view) {
    return {};
}
std::string AdvisorHelpText(std::string_view) {
    return {};
}
std::string DayBackHelpText(const SettingsState&, std::string_view) {
    return {};
}
std::string VarsenHelpText(const SettingsState&) {
    return {};
}
std::string OwesNonProgHelpText(const SiteState&) {
    return {};
}
std::string GridColumnHelpText(int, const SiteState&) {
    return {};
}

}  // namespace varsen
