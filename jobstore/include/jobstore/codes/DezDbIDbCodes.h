// The job's code library store: the one place that reads and writes tblCodeDefs,
// tblCodeAttrDef and tblCodeAttrMenuLists.
#pragma once

#include <memory>

#include "baseutil/zul_string.h"
#include "jobstore/codes/JoxCodeDefs.h"

class VeltraJob;
class CDbCodesStatements;

class CDbCodes {
public:
    explicit CDbCodes(VeltraJob* job);
    CDbCodes(const CDbCodes&) = delete;
    CDbCodes& operator=(const CDbCodes&) = delete;

    virtual int addCodeDef(const Jox::CCodeDef& code, const zul_text::CZulString& name,
                           const zul_text::CZulString& description, int codeType, TAttribPrompts attribPrompt);
    virtual bool updateCodeDef(const Jox::CCodeDef& code);
    virtual bool deleteCodeDef(int codeId);
    virtual int addAttrDef(const Jox::CCodeAttrDef& attr);
    virtual bool updateAttrDef(const Jox::CCodeAttrDef& attr);
    virtual void deleteAttrDef(int attrId);
    virtual bool getAttrLastValue(int attrId, zul_text::CZulString& out);
    virtual bool load(Jox::CCodeDefs& library);
    virtual void releaseStatements();
    virtual bool isCodeDefUnusedByPoints(int codeId);
    virtual bool isCodeDefUnused(int codeId);
    virtual ~CDbCodes();

    VeltraJob* job() const { return m_job; }
    // The store's name rule (codes also take the hidden-code marker as it is); the
    // normalised name goes to `out`.
    static bool checkName(zul_text::CZulString& out, const zul_text::CZulString& name, bool codeName);

private:
    CDbCodesStatements* statements();
    bool doLoadCodeDefs(Jox::CCodeDefs& library);
    bool doLoadAttrDefs(Jox::CCodeDefs& library);
    bool readAttrDefRow(Jox::CCodeDefs& library);
    bool fillCodeRow(const Jox::CCodeDef& code, const zul_text::CZulString& name,
                     const zul_text::CZulString& description, int codeType, TAttribPrompts attribPrompt);
    bool fillAttrRow(const Jox::CCodeAttrDef& attr);
    bool writeMenuItems(const Jox::CCodeAttrDef& attr, int attrId);
    bool isCodeDefUsedByPoints(int codeId, bool& failed);
    bool isCodeDefUsedByLines(int codeId);

    VeltraJob* m_job;
    CDbCodesStatements* m_statements = nullptr;
};
