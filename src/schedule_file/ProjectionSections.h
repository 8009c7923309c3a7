// The schedule file's last two sections, [Projection] and [TransactionProjection]: the
// department's projected sales and transactions for every quarter hour of the schedule
// week, one line per day with 96 values from the daily boundary time on, each value the
// quarter hour's projection multiplied by 4 (the hourly equivalent).
#pragma once

#include "schedule_file/ScheduleSection.h"

namespace faldine {

// Which projection a section holds: it chooses the comment block and the element names
// of the four quarter-hour values (QHSalesNames or QHTransNames).
enum TProjectionKind { pkSales, pkTransactions };

// Writes the section of `kind` for the department of `context`, placing each
// deptprojection/scdprojhour element's quarter values at their quarter hours after
// `context.Start`. A sales value is read as a currency amount with the export settings
// and rounded to a whole number (ties to even); a transaction value is an integer; both
// are made positive and must fit in 32 bits. An empty value keeps what an earlier element
// stored there; a later element overwrites. An element whose datetime cannot be read,
// that holds a value that is no number, or a quarter outside the week counts once as
// invalid; its quarters stored before the fault stay. The count of invalid elements, when
// above 0, stands in an error line between the comment block and the seven day lines,
// which are written Sunday (ordinal 0) to Saturday. A line the file cannot take raises
// EInOutError.
void WriteProjectionSection(TProjectionKind kind, const ScheduleSectionContext& context);

// The two sections with the signature every section has.
void WriteSalesProjectionSection(const ScheduleSectionContext& context);
void WriteTransactionProjectionSection(const ScheduleSectionContext& context);

}  // namespace faldine
