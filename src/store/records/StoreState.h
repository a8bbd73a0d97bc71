#pragma once
// The record files with the buffers every window works through, and the date
// state: the parts of the workspace the record layer's routines are handed.
#include <string>

#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

class JournalledChange;

// The two record files and the buffers every window works through.
struct StoreState {
    RecordFile students;    // maindata.dat, records of 256
    RecordFile extensions;  // extend.dat, records of 128
    StudentRecord CurrentStudent;
    long CurrentRecordNumber = 0;  // 0 = no current student
    long RecordCount = 0;          // the end marker is record RecordCount + 1
    ExtensionRecord CurrentExtension;
    bool RecordAddedFlag = false;  // a request added a student since the last order check
    int scanProbes = 0;  // scans under way that probed the extension file once for all their students
    // The change of many records under way (store/ChangeJournal.h),
    // which a change begun inside it joins; null when none is.
    JournalledChange* openChange = nullptr;
};

// Dates: the school-year start, today's code and text.
struct DateState {
    std::string StartUpDate;  // the school-year start as a date text
    bool USA = true;          // short dates put the month first
    std::string dj;           // today's day code (the open year's first day's before it begins)
    std::string dt;           // today's date text (MM-DD-YY or DD-MM-YY)
    std::string Archive = "current";
    std::string VRSDIR;          // current year folder, e.g. "vrs26"
    std::string LastYearFolder;  // e.g. "vrs25"
    std::string NextYearFolder;  // e.g. "vrs27"
    // The school year the open data belong to, by the first calendar year of
    // its names (2026 for vrs26), which the start-up sets; 0 before, when the
    // day codes count in whichever school year holds today.
    int OpenYear = 0;
};

}  // namespace varsen
