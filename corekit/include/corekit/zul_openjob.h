// What the common services keep about the open job for the other libraries: a pair of
// ids and the first value of the job's units section (its distance unit).
#pragma once

// Stores the pair; it is valid only when both ids are 1 or more. Returns a.
int SetOpenJobIdPair(int a, int b);
// The pair as stored; false when it is not valid.
bool GetOpenJobIdPair(int& a, int& b);

// Keeps the first value of the job's units section (0 m, 1 US ft, ...).
void SetCurrentUnits(int firstUnitsValue);
int GetCurrentUnits();
