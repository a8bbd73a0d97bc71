#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varsen::test {

namespace {

// A routine that asks again and again when nobody answers (a loop that
// waits for the user to choose) would otherwise run a test without end and
// fill the log with failures: past this many unexpected boxes the test
// program ends, failed.
constexpr int kMostUnexpectedBoxes = 100;

void CountUnexpectedBox(int& unexpected) {
    if (++unexpected < kMostUnexpectedBoxes)
        return;
    std::fprintf(stderr, "%d unexpected boxes: the test asks again and again and is ended\n", unexpected);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

std::vector<std::string> FakePrompter::Texts() const {
    std::vector<std::string> texts;
    for (const MessageRequest& message : messages)
        texts.push_back(message.text);
    return texts;
}

MsgAnswer FakePrompter::Message(const MessageRequest& request) {
    messages.push_back(request);
    if (answers.empty()) {
        ADD_FAILURE() << "Unexpected message box \"" << request.title << "\": " << request.text;
        CountUnexpectedBox(unexpected_);
        return DefaultAnswer(request);
    }
    MsgAnswer a = answers.front();
    answers.pop_front();
    const std::vector<MsgAnswer> buttons = ButtonsOf(request.buttons);
    if (std::find(buttons.begin(), buttons.end(), a) == buttons.end()) {
        ADD_FAILURE() << "The queued answer is not a button of the message box \"" << request.title
                      << "\": " << request.text;
    }
    return a;
}

std::optional<std::string> FakePrompter::Input(const InputRequest& request) {
    prompts.push_back(request);
    if (inputs.empty()) {
        ADD_FAILURE() << "Unexpected input box \"" << request.title << "\": " << request.prompt;
        CountUnexpectedBox(unexpected_);
        return std::nullopt;
    }
    auto a = inputs.front();
    inputs.pop_front();
    return a;
}

FakeClock::FakeClock(int y, unsigned m, unsigned d, bool mf) : monthFirst(mf) {
    Set(y, m, d);
}

void FakeClock::Set(int y, unsigned m, unsigned d) {
    now.date = std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{std::chrono::hours{9} + std::chrono::minutes{30}};
}

bool FakeLauncher::OpenUrl(const std::string& url) {
    opened.push_back("url:" + url);
    return accept;
}
bool FakeLauncher::OpenDocument(const std::string& path) {
    opened.push_back("doc:" + path);
    return accept;
}
bool FakeLauncher::StartProgram(const std::string& path, const std::vector<std::string>&) {
    opened.push_back("run:" + path);
    return accept;
}

void FakeProgress::Show(const std::string& c, int m) {
    shown = true;
    caption = c;
    lines = {c};
    maximum = m;
    value = 0;
}

namespace {

constexpr std::uint64_t kFoldPrime = 0x100000001b3u;

// The bytes of a text folded eight at a time, inline: a recorder folds every
// text of a long printout. A text's last bytes are read as one word that may
// overlap the word before, and with its length a text of up to seven bytes
// reads its bytes as two overlapping halves or three single bytes.
std::uint64_t Load(const char* at, std::size_t bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, bytes);
    return word;
}

std::uint64_t FoldText(std::string_view text) {
    const char* at = text.data();
    const std::size_t n = text.size();
    std::uint64_t folded = n * kFoldPrime;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            folded = (folded ^ Load(at + i, 8)) * kFoldPrime;
        return (folded ^ Load(at + n - 8, 8)) * kFoldPrime;
    }
    std::uint64_t word = 0;
    if (n >= 4)
        word = Load(at, 4) | Load(at + n - 4, 4) << 32;
    else if (n > 0)
        word = Load(at, 1) | Load(at + n / 2, 1) << 8 | Load(at + n - 1, 1) << 16;
    return (folded ^ word) * kFoldPrime;
}

}  // namespace

void RecordingPrintSurface::Record(int px, int py, std::string_view text, std::string_view kind) {
    // The font size is folded in before the first item printed at it, so
    // each item is still counted with its size.
    if (!sizeFolded_ || size != foldedSize_) {
        printedHash = (printedHash ^ std::bit_cast<std::uint64_t>(size) ^ 0x5a) * kFoldPrime;
        foldedSize_ = size;
        sizeFolded_ = true;
    }
    // The item's fields are mixed apart from the running hash, which then
    // takes one step an item.
    const std::uint64_t place =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(page)) << 32 | static_cast<std::uint32_t>(px);
    const std::uint64_t line = static_cast<std::uint64_t>(static_cast<std::uint32_t>(py)) << 32 |
                               static_cast<std::uint64_t>(static_cast<unsigned char>(kind.front())) << 8 |
                               static_cast<std::uint64_t>(bold);  // no two kinds share the first letter
    const std::uint64_t item =
        place * 0x9e3779b97f4a7c15u ^ line * 0xc2b2ae3d27d4eb4fu ^ FoldText(text) * 0x165667b19e3779f9u;
    printedHash = (printedHash ^ item ^ item >> 29) * kFoldPrime;
    ++printed;
    if (keepItems)
        Keep(px, py, text, kind);
}

void RecordingPrintSurface::Keep(int px, int py, std::string_view text, std::string_view kind) {
    items.push_back({page, px, py, std::string(text), std::string(kind), bold, size});
}

void RecordingPrintSurface::PrintLine(const std::string& text) {
    Record(x, y, text, "line");
    x = 0;
    y += TextHeight();
}
void RecordingPrintSurface::PrintText(const std::string& text) {
    Record(x, y, text, "text");
    x += TextWidth(text);
}
void RecordingPrintSurface::PrintCentred(const std::string& text) {
    int cx = (pageWidth - TextWidth(text)) / 2;
    Record(cx, y, text, "centred");
    x = 0;
    y += TextHeight();
}
// A fixed-pitch model: each character is 0.6 of the point size wide.
int RecordingPrintSurface::TextWidth(const std::string& text) const {
    return static_cast<int>(text.size() * size * 20 * 0.6);
}
int RecordingPrintSurface::TextHeight() const {
    return static_cast<int>(size * 20 * 1.2);
}
void RecordingPrintSurface::Line(int x1, int y1, int x2, int y2) {
    Record(x1, y1, std::to_string(x2) + "," + std::to_string(y2), "rule");
}
void RecordingPrintSurface::FilledBox(int x1, int y1, int x2, int y2) {
    Record(x1, y1, std::to_string(x2) + "," + std::to_string(y2), "box");
}
void RecordingPrintSurface::NewPage() {
    ++page;
    x = 0;
    y = 0;
}
void RecordingPrintSurface::EndDocument() {
    // The next document begins at the top of its page, as on a printer.
    x = 0;
    y = 0;
    ended = true;
    ++documentsEnded;
    documentNames.push_back(documentName);
    refused = refused || (!accepted && !cancelledNow);
    cancelledNow = false;
    documentStart = items.size();
    printedAtStart_ = printed;
    hashAtStart_ = printedHash;
    sizeFoldedAtStart_ = sizeFolded_;
    foldedSizeAtStart_ = foldedSize_;
}
bool RecordingPrintSurface::TakeRefusal() {
    const bool was = refused;
    refused = false;
    return was;
}
void RecordingPrintSurface::SetLandscape(bool l) {
    if (l != landscape)
        std::swap(pageWidth, pageHeight);
    landscape = l;
}
void RecordingPrintSurface::SetQuality(int code) {
    quality = code;
    Record(x, y, std::to_string(code), "quality");
}
// Like the printer, a cancelled document leaves nothing behind.
void RecordingPrintSurface::CancelDocument() {
    ++cancelled;
    cancelledNow = true;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(std::min(documentStart, items.size())),
                items.end());
    printed = printedAtStart_;
    printedHash = hashAtStart_;
    sizeFolded_ = sizeFoldedAtStart_;
    foldedSize_ = foldedSizeAtStart_;
}
// The item's text is the box's far corner and the picture's pixel size.
void RecordingPrintSurface::PaintImage(const PrintImage& image, int px, int py, int width, int height) {
    Record(px, py,
           std::to_string(px + width) + "," + std::to_string(py + height) + " " +
               std::to_string(image.width) + "x" + std::to_string(image.height),
           "image");
}
std::vector<std::string> RecordingPrintSurface::TextsOnPage(int p) const {
    std::vector<std::string> out;
    for (const auto& it : items) {
        if (it.page == p && (it.kind == "line" || it.kind == "text" || it.kind == "centred"))
            out.push_back(it.text);
    }
    return out;
}

FakePlatform::FakePlatform() = default;

Platform FakePlatform::Wire() {
    Platform p;
    p.prompter = &prompter;
    p.clock = &clock;
    p.keys = &keys;
    p.launcher = &launcher;
    p.progress = &progress;
    p.printer = &printer;
    return p;
}

}  // namespace varsen::test
