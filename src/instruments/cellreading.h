#pragma once
#include <QString>

// What a value text of slot `slot` holds for a graph line. A blank or empty text (the table
// writes one blank for a read failure, a controller switched off, a deleted line) and a text
// that holds the mark the slot's model sends for a channel without a reading (IsNoValue: "---"
// as well as "--") hold no reading: the chart leaves a gap there and the alarm report passes
// over it. A text starting with "OR." is over range: a gap on the chart, 9999 to the alarm
// report.
enum class CellReading { None, OverRange, Number };
CellReading ReadingOf(const QString &waarde, int slot);
