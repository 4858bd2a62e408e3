// The cross-link file (.clf) beside a shapefile: the name, status and height of every
// point and vertex, which the shapefile itself cannot hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xchglib/ieObjects/IECoords.h"

namespace zul_clf {

constexpr int kHeaderSize = 25;
constexpr int kVersion1HeaderSize = 46;
constexpr int kNameBytes = 18;

// Height unit code written for a job distance unit (codes 1 to 4, 9035 for miles, else 0).
int HeightUnitCode(int distanceUnit);
// The height in the unit of the code, from meters.
double HeightInUnit(double meters, int distanceUnit);
// Meters from a height in a record's unit code; unknown codes leave the value.
double HeightToMeters(double value, int unitCode);

// "FS014CrossLinkFile_Ver2.0".
std::string Header();
// One "VS" record: 43 bytes without height, 55 with.
std::string PointRecord(const std::string& ansiName, bool statusFlag, bool hasHeight, double x, double y,
                        double height, int unitCode);

struct TCrossLinkEntry {
    CIEStation station{CIEStation::kObjectStatus, IECS_NOT_SET};
    int heightUnit = 0;
    bool hasHeight = false;
};
using CrossLinkEntries = std::vector<std::unique_ptr<TCrossLinkEntry>>;

// Reads the records of a whole file; a bad header gives none, a bad record ends the
// reading and keeps the records before it. cancel is polled before each record.
void ParseCrossLink(const std::string& bytes, CrossLinkEntries& entries, const bool* cancel = nullptr);

// The matching entry for a raw file position, or null.
const TCrossLinkEntry* FindMatch(const CrossLinkEntries& entries, double x, double y, double z, bool withHeights);

} // namespace zul_clf
