#include "xchglib/ieObjects/IEParcel.h"

#include "baseutil/zul_trace.h"

void CIEParcel::SetBoundary(CIEHorizontalAlignment* boundary) {
    if (!boundary) {
        zul_AssertFailed("IEParcel", __LINE__, L"parcel boundary missing");
        return;
    }
    m_boundary = boundary;
}
