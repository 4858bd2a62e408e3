// Which formats the screens offer for a run, and the formats a file name stands for.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobexchange/IEJobStruct.h"

class CIEFormat;

bool IsFormatOffered(const CIEFormat& format, EIEOperationType operation);
// The format at the index when it is offered for the operation, else null.
const CIEFormat* GetSupportedFormatByInd(int index, EIEOperationType operation);
void GetIEFilters(bool import, EIEOperationType operation, int model, uint64_t& configurations, uint64_t& usingModes);
// Replaces `indices` with the formats of the direction that pass the filters, in table order.
void IEGetSupportedFormats(bool import, std::vector<int>& indices);
// Appends the GUID texts of the offered formats of that extension (case ignored); false for
// an empty extension or when nothing matched.
bool IEFindFormatByExtension(const CZulString& extension, bool withDot, bool import, std::list<CZulString>& guids);
// The GUID text of the one import format the file's extension stands for, else empty.
CZulString IEGetUniqueFormatByFilename(const CZulString& fileName);

extern "C" bool IEFindFormatByExtensionExplicitLoading(const CZulString& extension, bool withDot, bool import,
                                                       std::list<CZulString>& guids);
