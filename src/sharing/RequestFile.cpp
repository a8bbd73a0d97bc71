/*
 * Turns a request into one CSV line and back. Both directions keep one order, six common fields
 * and then the payload, whose length follows from the request code.
 */
#include "sharing/RequestFile.h"

#include <vector>

#include "store/formats/CsvFields.h"

namespace varsen {

namespace {
// Code, date, time, sender, station user and reply flag, in the order the writer and the reader
// below both use.
constexpr std::size_t kCommonFieldCount = 6;
}

std::string_view ReplyFlagOf(std::string_view code) {
    return code == "STF" || code == kTickleCode ? kReplyYes : kReplyNo;
}

std::string RequestFileLine(const RequestLine& request) {
    std::vector<std::string> fields{request.code,     request.date,        request.time,
                                    request.senderId, request.stationUser, request.replyFlag};
    fields.insert(fields.end(), request.payload.begin(), request.payload.end());
    return CsvLineKeepingBlanks(fields);
}

ReadRequest ReadRequestLine(std::string_view line) {
    ReadRequest read;
    std::vector<std::string> fields = ReadCsvLine(line);
    const int payload = PayloadFieldCount(fields.front());
    if (payload < 0) {
        read.fault = "the request code is unknown";
        return read;
    }
    // The count must fit exactly: a code with 3 payload fields needs 9 in all, and 8 or 10 give a
    // fault and no request.
    if (fields.size() != kCommonFieldCount + static_cast<std::size_t>(payload)) {
        read.fault = "the line holds " + std::to_string(fields.size()) + " fields where " +
                     std::to_string(kCommonFieldCount + payload) + " belong";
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
    read.request = std::move(request);
    return read;
}

}  // namespace varsen
