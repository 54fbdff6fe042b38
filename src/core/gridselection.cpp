/*
 * Reads the first and last selected row, or column, of a grid into the caller's two out
 * parameters.
 */
#include "core/gridselection.h"

#include "platform/grid.h"

void SelectieRijen(const GridData &grid, qint32 &eerste, qint32 &laatste)
{
    eerste = grid.selectedRowFirst();
    laatste = grid.selectedRowLast();
}

void SelectieKolommen(const GridData &grid, qint32 &eerste, qint32 &laatste)
{
    eerste = grid.selectedColFirst();
    laatste = grid.selectedColLast();
}
