#pragma once
#include <QtGlobal>

class GridData;

// The selected rows and columns of a grid.

void SelectieRijen(const GridData &grid, qint32 &eerste, qint32 &laatste);
void SelectieKolommen(const GridData &grid, qint32 &eerste, qint32 &laatste);
