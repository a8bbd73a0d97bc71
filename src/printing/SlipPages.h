#pragma once
// How the day's slips fall on paper: four slots to a page, each closed by a
// rule across the page at a quarter, a half, three quarters and the whole of
// the page height less 1600 twips, and at most five full pages to a print
// document. With the "Save Time" economy each staff code begins a page of
// its own. A page is begun only when a slip is about to go on it, so no
// printout ever puts out an empty page.
#include <functional>
#include <string>
#include <vector>

#include "printing/PagePrinter.h"

namespace varsen {

inline constexpr int kSlipsPerPage = 4;
inline constexpr int kSlipPagesPerDocument = 5;
// The slots share the page height less this much.
inline constexpr int kSlipPageReserve = 1600;

// Prints one list line's slip from the print position. Returns false when
// the line's student gets no slip (the repeat mark): its slot still counts
// and stays empty, so the slips after it keep their places.
using SlipPrinter = std::function<bool(const std::string& line)>;

struct SlipPlacement {
    int slipsPrinted = 0;
    int emptySlots = 0;
    int documents = 0;     // print documents ended
    bool accepted = true;  // every document went to the printer whole
};

// Places the sorted list's lines (each beginning with its four-character
// staff code) and ends the last document. Nothing is printed for an empty
// list.
SlipPlacement PlaceSlips(PagePrinter& page, const std::vector<std::string>& lines, bool saveTime,
                         const SlipPrinter& printSlip);

}  // namespace varsen
