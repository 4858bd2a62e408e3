// One code of a point as the code combo box hands it out and takes it back, and the chain
// of codes the box holds while it shows several.
#pragma once

#include <boost/shared_ptr.hpp>

#include "baseutil/zul_string.h"

class ICodeItem;
using ICodeItemPtr = boost::shared_ptr<ICodeItem>;

class ICodeItem {
public:
    virtual ~ICodeItem() = default;
    virtual zul_text::CZulString GetName() const = 0;
    virtual zul_text::CZulString GetCtrlCode1() const = 0;
    virtual zul_text::CZulString GetCtrlCode2() const = 0;
    virtual zul_text::CZulString GetDescription() const = 0;
    virtual zul_text::CZulString GetCodeString() const = 0;
    // -1 when unknown.
    virtual int GetCodeType() const = 0;
    // 1 and above a job code, below 0 a code of the global list, 0 a typed code.
    virtual int GetCodeId() const = 0;
    virtual ICodeItemPtr GetNext() const = 0;
};

class CCodeItem : public ICodeItem {
public:
    zul_text::CZulString GetName() const override { return m_name; }
    zul_text::CZulString GetCtrlCode1() const override { return m_ctrl1; }
    zul_text::CZulString GetCtrlCode2() const override { return m_ctrl2; }
    zul_text::CZulString GetDescription() const override { return m_description; }
    zul_text::CZulString GetCodeString() const override { return m_codeString; }
    int GetCodeType() const override { return m_codeType; }
    int GetCodeId() const override { return m_codeId; }
    ICodeItemPtr GetNext() const override { return m_next; }

    int m_changed = 0;
    int m_codeType = -1;
    int m_codeId = 0;
    zul_text::CZulString m_name;
    zul_text::CZulString m_description;
    zul_text::CZulString m_ctrl1;
    zul_text::CZulString m_ctrl2;
    zul_text::CZulString m_codeString;
    ICodeItemPtr m_next;
};

// What the box holds while it shows several codes; valid while the first item has a next.
struct CCodeItemChain {
    ICodeItemPtr first;
    zul_text::CZulString digest; // empty until first asked for
    bool IsValid() const { return first && first->GetNext(); }
};

namespace zul_ptcode {
// MD5 over each item in chain order (or the one item when `wholeChain` is false): name,
// type, id, code string, first and second control code; texts as an int32-LE count of
// UTF-16 units and those units, numbers as int32-LE. 32 lower-case hex digits; empty (and
// reported) when the digest service fails.
zul_text::CZulString CodeItemDigest(const ICodeItem* item, bool wholeChain);
} // namespace zul_ptcode
