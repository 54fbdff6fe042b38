#pragma once

// The toolbar's state as the data-file services set it.

// Toolbar buttons by their index on the toolbar (separators count).
void WerkbalkKnoppenAan(int knop);
void WerkbalkKnoppenUit(int knop);
void ActiverenKnopBewaren();
void InstellenWerkbalk();
