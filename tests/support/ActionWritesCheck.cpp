// Built into every test program of the program's code: while the program
// runs, an action that writes two or more files or records outside a change
// of the change journal fails the test it runs in (base/ActionWrites.h).
// With VARSEN_ACTION_WRITES_LOG set to a file, each finding is appended to
// that file instead, once for each routine and place it was called from,
// for a survey of the whole suite.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "base/ActionWrites.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define VARSEN_SYMBOLIZE 1
#endif

namespace varsen::test {

namespace {

// A function or a place of the code by its name and line, where the
// sanitizer's symbolizer is at hand; else by its address.
std::string CodeNameOf(const void* address) {
#ifdef VARSEN_SYMBOLIZE
    // The symbolizer reads an address as a return address (one byte on):
    // a function's first byte is asked for as the byte after it.
    char text[1024] = {};
    __sanitizer_symbolize_pc(const_cast<char*>(static_cast<const char*>(address)) + 1, "%f %L", text,
                             sizeof text);
    if (text[0] != '\0')
        return text;
#endif
    char text2[32];
    std::snprintf(text2, sizeof text2, "%p", address);
    return text2;
}

void ReportActionWrites(const ActionWritesFinding& finding) {
    std::string writes;
    for (const std::string& write : finding.writes)
        writes += (writes.empty() ? "" : ", ") + write;
    const std::string entry = CodeNameOf(finding.entry);
    const std::string from = CodeNameOf(finding.callSite);
    const std::string text = "One action wrote " + std::to_string(finding.writes.size()) +
                             " files or records outside a change: " + entry + ", called from " + from +
                             ", wrote " + writes;
    if (const char* log = std::getenv("VARSEN_ACTION_WRITES_LOG"); log && *log) {
        static std::mutex guard;
        static std::set<std::string> told;
        const std::lock_guard lock(guard);
        if (!told.insert(entry + "|" + from).second)
            return;
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::ofstream(log, std::ios::app)
            << (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(no test)"))
            << "\t" << text << "\n";
        return;
    }
    ADD_FAILURE() << text;
}

const CheckActionWritesForTesting g_actionWritesCheck(ReportActionWrites);

}  // namespace

}  // namespace varsen::test
