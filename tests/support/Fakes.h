#pragma once
// Scripted stand-ins for the desktop services, for tests.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/PublisherRequests.h"
#include "platform/Platform.h"

namespace varsen::test {

// Answers message boxes and input boxes from queues, in the order they come,
// and records every prompt. A test states each prompt it expects, plain
// notices too (their answer is MsgAnswer::Ok): a prompt nothing was queued
// for fails the running test, and so does a queued answer that is not one of
// the box's buttons. The failing box then takes its default button; an input
// box is cancelled.
class FakePrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override;
    std::optional<std::string> Input(const InputRequest& request) override;
    void Beep() override { ++beeps; }
    // The texts of the message boxes shown, in order.
    std::vector<std::string> Texts() const;

    std::deque<MsgAnswer> answers;
    int beeps = 0;
    std::deque<std::optional<std::string>> inputs;
    std::vector<MessageRequest> messages;
    std::vector<InputRequest> prompts;

private:
    int unexpected_ = 0;  // boxes shown with no answer queued
};

class FakeClock : public ::varsen::Clock {
public:
    FakeClock(int y, unsigned m, unsigned d, bool monthFirst = true);
    LocalDateTime Now() const override { return now; }
    bool MonthFirst() const override { return monthFirst; }
    void Set(int y, unsigned m, unsigned d);

    LocalDateTime now;
    bool monthFirst;
};

class FakeKeyState : public KeyState {
public:
    bool ShiftHeld() const override { return shift; }
    bool AltHeld() const override { return alt; }
    bool CtrlHeld() const override { return ctrl; }
    bool shift = false, alt = false, ctrl = false;
};

class FakeLauncher : public Launcher {
public:
    bool OpenUrl(const std::string& url) override;
    bool OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& path, const std::vector<std::string>& args) override;

    bool accept = true;
    std::vector<std::string> opened;  // "url:...", "doc:...", "run:..."
};

class FakeProgress : public Progress {
public:
    void Show(const std::string& caption, int maximum) override;
    void SetValue(int v) override { value = v; }
    void SetCaption(const std::string& c) override { caption = c; }
    void Hide() override { shown = false; }
    void PrintLine(const std::string& line) override { lines.push_back(line); }
    bool shown = false;
    std::string caption;
    // The task lines on the window since it was last shown, the first one too.
    std::vector<std::string> lines;
    int maximum = 0, value = 0;
};

// Keeps every printed text with its position and page.
class RecordingPrintSurface : public PrintSurface {
public:
    struct Item {
        int page, x, y;
        std::string text;
        std::string kind;  // "line", "text", "centred", "rule", "box", "image", "quality"
        bool bold;
        double size;
    };

    void SetFont(const std::string& name) override { font = name; }
    void SetFontSize(double points) override { size = points; }
    void SetBold(bool b) override { bold = b; }
    void SetPosition(int nx, int ny) override { x = nx, y = ny; }
    int X() const override { return x; }
    int Y() const override { return y; }
    void PrintLine(const std::string& text) override;
    void PrintText(const std::string& text) override;
    void PrintCentred(const std::string& text) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight() const override;
    void Line(int x1, int y1, int x2, int y2) override;
    void FilledBox(int x1, int y1, int x2, int y2) override;
    void NewPage() override;
    void EndDocument() override;
    bool DocumentAccepted() const override { return accepted; }
    bool TakeRefusal() override;
    void SetDocumentName(const std::string& name) override { documentName = name; }
    int PageWidth() const override { return pageWidth; }
    int PageHeight() const override { return pageHeight; }
    int Page() const override { return page; }
    bool PrinterInstalled() const override { return printerInstalled; }
    void SetLandscape(bool l) override;
    bool Landscape() const override { return landscape; }
    void SetQuality(int code) override;
    int Quality() const override { return quality; }
    void CancelDocument() override;
    void PaintImage(const PrintImage& image, int x, int y, int width, int height) override;

    // The texts of one page in print order.
    std::vector<std::string> TextsOnPage(int p) const;

    std::vector<Item> items;
    // Off: the items are only counted and folded into `printedHash`, not
    // kept, so that timing a long printout does not time the recorder.
    bool keepItems = true;
    std::size_t printed = 0;        // the items of the documents not cancelled, kept or not
    std::uint64_t printedHash = 0;  // every such item's page, place, kind, text and font, in order
    std::string font = "MS Sans Serif";
    double size = 10;
    bool bold = false;
    int x = 0, y = 0, page = 1;
    int pageWidth = 12240 - 1440, pageHeight = 15840 - 1440;  // letter, half-inch margins
    bool ended = false;
    int documentsEnded = 0;  // every EndDocument
    bool accepted = true;    // what DocumentAccepted answers: false plays a printer failure
    bool refused = false;    // a document ended, not cancelled, while accepted was false
    std::string documentName;
    std::vector<std::string> documentNames;  // the name of every document ended
    int cancelled = 0;                       // every CancelDocument
    size_t documentStart = 0;                // the first item of the current document
    bool cancelledNow = false;               // the current document was cancelled
    bool printerInstalled = true;
    bool landscape = false;
    int quality = kQualityHigh;

private:
    void Record(int px, int py, std::string_view text, std::string_view kind);
    [[gnu::noinline]] void Keep(int px, int py, std::string_view text, std::string_view kind);

    // The font size last folded into `printedHash`, if any.
    bool sizeFolded_ = false;
    double foldedSize_ = 0;
    // `printed`, `printedHash` and the size folded when the document began.
    std::size_t printedAtStart_ = 0;
    std::uint64_t hashAtStart_ = 0;
    bool sizeFoldedAtStart_ = false;
    double foldedSizeAtStart_ = 0;
};

// Keeps every request sent to the publisher; the privilege warning is the
// real one, shown through the workspace's prompter.
class RecordingRequests : public PublisherRequests {
public:
    struct Sent {
        std::string code, senderId;
        std::vector<std::string> fields;
        std::string id = {};  // the request's identity, which a test's expected requests leave out
        bool operator==(const Sent& other) const {
            return code == other.code && senderId == other.senderId && fields == other.fields;
        }
    };
    Delivery Deliver(Workspace&, const std::vector<PublisherRequest>& requests) override {
        for (const PublisherRequest& request : requests)
            sent.push_back({request.code, request.senderId, request.fields, request.id});
        return {};
    }
    std::vector<Sent> sent;
};

// A platform whose services are all fakes, owned together.
struct FakePlatform {
    FakePlatform();
    Platform Wire();

    FakePrompter prompter;
    FakeClock clock{2026, 10, 15};
    FakeKeyState keys;
    FakeLauncher launcher;
    FakeProgress progress;
    RecordingPrintSurface printer;
};

}  // namespace varsen::test
