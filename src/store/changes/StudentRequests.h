#pragma once
// The change of one biographical field or of the flags of a student, as an
// editor or contributor workstation tells the publisher of it.
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;
class StudentRecord;

// The field letters of a biographical change.
inline constexpr char kBioName = 'n';
inline constexpr char kBioPhone = 'p';
inline constexpr char kBioRoll = 'r';
inline constexpr char kBioAdvisor = 'a';
inline constexpr char kBioGrade = 'g';
inline constexpr char kBioEthnic = 'e';
inline constexpr char kBioDataSince = 'd';
inline constexpr char kBioNumber = 'i';
inline constexpr char kBioRemoved = 'X';

// Sends "BIO" with the one field letter + StudentIdent(student) + `value`
// without its leading blanks, and marks `student` "X" (sent to the
// publisher; the caller writes the record). `student` is the record as the
// publisher knows it, before the field changes. Only a workstation whose
// changes go to the publisher as requests (an editor or contributor with a
// user id) sends; elsewhere nothing is sent and the mark stays.
void SendBioChange(Workspace& ws, StudentRecord& student, char letter, std::string_view value);

// Sends "FLG" with ">" + StudentIdent(known) + `flags`: the student as the
// publisher knows it and the six flags it holds now. The caller has chosen
// the request route.
void SendFlagChange(Workspace& ws, const StudentRecord& known, std::string_view flags);

}  // namespace varsen
