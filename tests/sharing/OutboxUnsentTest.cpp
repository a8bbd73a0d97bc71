// What leaves the outbox of requests unsent: a line that can never reach the
// publisher (it reads as no request, or as one a request file cannot carry)
// is kept beside the outbox, in "RequestsToSend.txt.bad", the user told once
// and the event log keeps it; every other request is sent. No request line
// is lost without a word, whatever line ends the outbox was written with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

#include "SharingFixture.h"
#include "store/ChangeJournal.h"
#include "store/JournalFormat.h"
#include "store/RequestOutbox.h"

namespace varsen::test {
namespace {

using OutboxUnsentTest = SharingFixture;

PublisherRequest Made(const std::string& id, const std::string& code, const std::string& sender,
                      std::vector<std::string> fields) {
    return {id, "10/15/2008", "9:30:00 AM", code, sender, std::move(fields)};
}

class OutboxOf {
public:
    explicit OutboxOf(const fs::path& folder) : folder_(folder) {}
    fs::path File() const { return folder_ / "RequestsToSend.txt"; }
    fs::path Bad() const { return folder_ / "RequestsToSend.txt.bad"; }
    std::vector<std::string> BadLines() const {
        return fs::exists(Bad()) ? ReadTextLines(Bad()).value() : std::vector<std::string>{};
    }

private:
    fs::path folder_;
};

// The identities of the requests that stand in the request files of `users`.
std::multiset<std::string> SentIds(const fs::path& shared, const std::vector<std::string>& users) {
    std::multiset<std::string> ids;
    for (const std::string& user : users) {
        const std::optional<std::vector<std::string>> lines = ReadTextLines(shared / (user + ".req"));
        if (!lines)
            continue;
        for (std::size_t i = 1; i < lines->size(); ++i) {
            const ReadRequest read = ReadRequestLine((*lines)[i]);
            EXPECT_TRUE(read.request) << (*lines)[i] << ": " << read.fault;
            if (read.request)
                ids.insert(read.request->id);
        }
    }
    return ids;
}

TEST_F(OutboxUnsentTest, EveryLineThatCannotBeSentIsKeptBesideTheOutboxAndToldOnce) {
    const OutboxOf outbox(dir / "ed");
    struct Case {
        const char* what;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a code outside the ten", OutboxLine(Made("r-2", "XYZ", "ed", {"x"}))},
        {"an empty sender", OutboxLine(Made("r-2", "EVE", "", {"x"}))},
        {"an identity holding a comma", OutboxLine(Made("r,2", "EVE", "ed", {"x"}))},
        {"an identity holding a quote", OutboxLine(Made("r\"2", "EVE", "ed", {"x"}))},
        {"a payload of the wrong count", OutboxLine(Made("r-2", "EDI", "ed", {"[1001]", "x"}))},
        {"a field holding a line end", OutboxLine(Made("r-2", "EVE", "ed", {"a\r\nb"}))},
        {"a sender that names no file", OutboxLine(Made("r-2", "EVE", "..", {"x"}))},
        {"a line that reads as no request", "no request at all"},
    };
    const std::string first = OutboxLine(Made("r-1", "CID", "ed", {"1", "2"}));
    const std::string last = OutboxLine(Made("r-3", "CID", "ed", {"3", "4"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(shared() / "ed.req");
        fs::remove(outbox.Bad());
        fs::remove(dir / "ed" / "Log.dat");
        fakes.prompter.messages.clear();
        WriteTextFileAtomic(outbox.File(), {first, c.line, last});
        fakes.prompter.answers = {MsgAnswer::Ok};
        SendWaitingRequests(editor, WaitingTold::Silently);
        EXPECT_EQ(SentIds(shared(), {"ed"}), (std::multiset<std::string>{"r-1", "r-3"}));
        EXPECT_EQ(outbox.BadLines(), std::vector<std::string>{c.line});
        EXPECT_FALSE(fs::exists(outbox.File()));
        ASSERT_EQ(fakes.prompter.messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
        EXPECT_NE(fakes.prompter.messages[0].text.find("RequestsToSend.txt.bad"), std::string::npos);
        const std::vector<std::string> logged = Lines("ed/Log.dat");
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("RequestsToSend.txt.bad") != std::string::npos;
        })) << ::testing::PrintToString(logged);
    }

    // Every shape at once: each line kept, in its order, and one telling.
    fs::remove(outbox.Bad());
    fakes.prompter.messages.clear();
    std::vector<std::string> all;
    for (const Case& c : cases)
        all.push_back(c.line);
    WriteTextFileAtomic(outbox.File(), all);
    fakes.prompter.answers = {MsgAnswer::Ok};
    SendWaitingRequests(editor, WaitingTold::Silently);
    EXPECT_EQ(outbox.BadLines(), all);
    EXPECT_EQ(fakes.prompter.messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
    EXPECT_FALSE(fs::exists(outbox.File()));
}

// An outbox another system wrote with a CR alone after each line reads as
// its lines: each request is sent whole.
TEST_F(OutboxUnsentTest, AnOutboxWhoseLinesEndInACarriageReturnAloneIsReadLineByLine) {
    const OutboxOf outbox(dir / "ed");
    const std::vector<std::string> lines = {OutboxLine(Made("r-1", "CID", "ed", {"1", "2"})),
                                            OutboxLine(Made("r-2", "EVE", "ed", {"x"})),
                                            OutboxLine(Made("r-3", "CID", "ed", {"3", "4"}))};
    for (const char* end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        fs::remove(shared() / "ed.req");
        dir.Write("ed/RequestsToSend.txt", lines[0] + end + lines[1] + end + lines[2] + end);
        SendWaitingRequests(editor, WaitingTold::Silently);
        EXPECT_EQ(SentIds(shared(), {"ed"}), (std::multiset<std::string>{"r-1", "r-2", "r-3"}));
        EXPECT_FALSE(fs::exists(outbox.Bad()));
        EXPECT_FALSE(fs::exists(outbox.File()));
        EXPECT_TRUE(fakes.prompter.messages.empty()) << ::testing::PrintToString(MessageTexts());
    }
}

// A stop that cut the outbox's last line end (or left half of it) must not
// join the next request a change puts on it to that line.
TEST_F(OutboxUnsentTest, ARequestAChangePutsOnACutOutboxStandsOnALineOfItsOwn) {
    const OutboxOf outbox(dir / "ed");
    const std::string waiting = OutboxLine(Made("r-1", "CID", "ed", {"1", "2"}));
    for (const char* cut : {"", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(cut)));
        fs::remove(shared() / "ed.req");
        dir.Write("ed/RequestsToSend.txt", waiting + cut);
        {
            JournalledChange change(editor, "Test: a change that sends");
            QueueRequest(editor, "CID", "ed", {"3", "4"});
            ASSERT_EQ(change.Commit(), kFileOk);
        }
        const std::multiset<std::string> sent = SentIds(shared(), {"ed"});
        EXPECT_EQ(sent.size(), 2u) << ::testing::PrintToString(SharedLines("ed.req"));
        EXPECT_EQ(sent.count("r-1"), 1u);
        EXPECT_FALSE(fs::exists(outbox.Bad()));
        EXPECT_FALSE(fs::exists(outbox.File()));
        EXPECT_TRUE(fakes.prompter.messages.empty()) << ::testing::PrintToString(MessageTexts());
    }
}

// Outboxes of every mix: requests of several senders, lines that cannot be
// sent, each line ended by CRLF, LF or CR alone (the last maybe by none),
// sent while the shared folder comes and goes. Invariant: each request is
// sent once, or kept in the ".bad" file beside the outbox with the user told
// in the same send; no line is lost, nothing is left waiting once a send
// gets through.
TEST_F(OutboxUnsentTest, EveryRequestLineIsSentOrKeptAndToldNeverLostSweep) {
    unsigned seed = std::random_device{}();
    if (const char* wanted = std::getenv("VARSEN_OUTBOX_SEED"))
        seed = static_cast<unsigned>(std::strtoul(wanted, nullptr, 10));
    std::cout << "outbox sweep seed " << seed << " (VARSEN_OUTBOX_SEED)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };

    const OutboxOf outbox(dir / "ed");
    const std::string reachable = editor.paths.SharingPath;
    const std::vector<std::string> senders = {"ed", "con"};
    const std::vector<std::pair<std::string, std::vector<std::string>>> good = {
        {"CID", {"1001", "2001"}},
        {"EVE", {"Dab1 ."}},
        {"EDI", {"[1001]", "Dabc0001", "x"}},
        {"BIO", {"p[1001]555-1234"}},
        {"ADD", {"Zorn Al", "9", "555", "3001", "abc", "def", "  "}},
        {"STF", {"ab"}},
        {"FLG", {">1001W"}},
        {"CMT", {"1001", "note"}},
        {"LOG", {"x"}}};
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const char* user : {"ed", "con"})
            fs::remove(shared() / (std::string(user) + ".req"));
        fs::remove(outbox.Bad());
        std::set<std::string> wanted;     // identities of requests that can be sent
        std::vector<std::string> unsent;  // lines that cannot, in their order
        std::string bytes;
        const std::size_t count = 1 + pick(12);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string id = "r" + std::to_string(round) + "-" + std::to_string(i + 1);
            const auto& [code, fields] = good[pick(good.size())];
            const std::string& sender = senders[pick(senders.size())];
            std::string line;
            switch (pick(8)) {
                case 0:
                    line = OutboxLine(Made(id, "QQQ", sender, fields));
                    break;
                case 1:
                    line = OutboxLine(Made(id, code, "", fields));
                    break;
                case 2:
                    line = OutboxLine(Made("r," + id, code, sender, fields));
                    break;
                case 3:
                    line = "damaged " + id;
                    break;
                default:
                    line = OutboxLine(Made(id, code, sender, fields));
                    wanted.insert(id);
                    break;
            }
            if (!wanted.count(id))
                unsent.push_back(line);
            const char* ends[] = {"\r\n", "\n", "\r"};
            bytes += line + (i + 1 == count && pick(4) == 0 ? "" : ends[pick(3)]);
        }
        dir.Write("ed/RequestsToSend.txt", bytes);

        for (int send = 0; send < 3 && fs::exists(outbox.File()); ++send) {
            const bool gone = send < 2 && pick(2) == 0;
            editor.paths.SharingPath = gone ? (dir / "gone").string() + "/" : reachable;
            fakes.prompter.messages.clear();
            fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
            const std::size_t keptBefore = outbox.BadLines().size();
            SendWaitingRequests(editor, WaitingTold::Silently);
            // A send that kept lines tells it once; one that kept none says nothing.
            EXPECT_EQ(fakes.prompter.messages.size(), outbox.BadLines().size() > keptBefore ? 1u : 0u)
                << ::testing::PrintToString(MessageTexts());
        }
        editor.paths.SharingPath = reachable;
        const std::multiset<std::string> sent = SentIds(shared(), {"ed", "con"});
        EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()), wanted) << bytes;
        EXPECT_EQ(sent.size(), wanted.size()) << "a request sent twice";
        const std::vector<std::string> kept = outbox.BadLines();
        EXPECT_EQ(std::multiset<std::string>(kept.begin(), kept.end()),
                  std::multiset<std::string>(unsent.begin(), unsent.end()))
            << bytes;
        EXPECT_FALSE(fs::exists(outbox.File()));
    }
}

}  // namespace
}  // namespace varsen::test
