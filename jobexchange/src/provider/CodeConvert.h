// Code definitions between the job and the exchange data.
#pragma once

#include <map>

class CIECode;
class CIELayer;
namespace Jox {
class CCodeDef;
}

// The job attribute type of an exchange attribute type (an unknown one gives String).
int JobAttrTypeFromExchange(int type);
// The job's surface flags for an exchange surface use (the store drops what the code type
// does not allow).
int JobSurfaceFlagsFromExchange(int surfaceUse);
// Fills the definition from the exchange code; the number of its attribute definitions.
int ConvertExchangeCode(const CIECode* code, const std::map<const CIELayer*, int>& layerMap, Jox::CCodeDef& out);
