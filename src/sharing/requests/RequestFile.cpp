#include "sharing/requests/RequestFile.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "base/PublisherRequests.h"
#include "base/Text.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace {

constexpr std::size_t kCommonFieldCount = 6;
// The field that carries the identity after its closing quote.
constexpr std::size_t kIdentityField = 5;
constexpr char kIdentityMark = '#';

// The text behind "#" after the closing quote of the reply flag, as it
// stands from `start` to `end` of the line; nullopt when there is no "#".
std::optional<std::string> IdentityIn(std::string_view line, std::size_t start, std::size_t end) {
    const std::string_view field = line.substr(start, end - start);
    const std::size_t quote = field.rfind('"');
    if (quote == std::string_view::npos || quote + 1 >= field.size() || field[quote + 1] != kIdentityMark)
        return std::nullopt;
    return TrimBlanks(field.substr(quote + 2));
}

}  // namespace

std::string_view ReplyFlagOf(std::string_view code) {
    return code == "STF" || code == kTickleCode ? kReplyYes : kReplyNo;
}

std::string RequestFileLine(const RequestLine& request) {
    std::string line = CsvLineKeepingBlanks(
        {request.code, request.date, request.time, request.senderId, request.stationUser});
    line += ',';
    line += request.id.empty() ? CsvFieldKeepingBlanks(request.replyFlag)
                               : CsvQuoted(request.replyFlag) + kIdentityMark + request.id;
    for (const std::string& field : request.payload) {
        line += ',';
        line += CsvFieldKeepingBlanks(field);
    }
    return line;
}

ReadRequest ReadRequestLine(std::string_view line) {
    ReadRequest read;
    std::vector<std::string> fields;
    std::optional<std::string> id;
    bool idWhole = false;  // a comma follows it: a line cut short did not cut it
    for (std::size_t pos = 0; pos != std::string_view::npos;) {
        const std::size_t start = pos;
        fields.push_back(NextCsvField(line, pos));
        if (fields.size() == kIdentityField + 1) {
            id = IdentityIn(line, start, pos == std::string_view::npos ? line.size() : pos - 1);
            idWhole = pos != std::string_view::npos;
        }
    }
    if (id && idWhole && ReadRequestIdentity(*id))
        read.id = *id;
    const int payload = PayloadFieldCount(fields.front());
    if (payload < 0) {
        read.fault = "the request code is unknown";
        return read;
    }
    if (fields.size() != kCommonFieldCount + static_cast<std::size_t>(payload)) {
        read.fault = "the line holds " + std::to_string(fields.size()) + " fields where " +
                     std::to_string(kCommonFieldCount + payload) + " belong";
        return read;
    }
    // Only this program writes "#", and always with an identity it reads
    // back: anything else there is damage, told once, never a request to
    // apply again at each look for want of an identity the memory can hold.
    if (id && !ReadRequestIdentity(*id)) {
        read.fault = "the identity of the request is damaged";
        return read;
    }
    RequestLine request;
    request.code = std::move(fields[0]);
    request.date = std::move(fields[1]);
    request.time = std::move(fields[2]);
    request.senderId = std::move(fields[3]);
    request.stationUser = std::move(fields[4]);
    request.replyFlag = std::move(fields[5]);
    request.payload.assign(std::make_move_iterator(fields.begin() + kCommonFieldCount),
                           std::make_move_iterator(fields.end()));
    request.id = id.value_or(std::string());
    read.request = std::move(request);
    return read;
}

}  // namespace varsen
