// The running edition's trade words, and its table of user texts worded for the edition.
#pragma once

#include <cstddef>
#include <map>

#include "baseutil/zul_string.h"
#include "baseutil/zul_texts.h"

// Word functions: asked on every call, so they follow the current edition id.
zul_text::CZulString GetCodeTerm(int unused, bool plural);
zul_text::CZulString GetByCodeOrLayerCaption();
zul_text::CZulString GetByCodeStringCaption();
zul_text::CZulString GetLayerTerm(bool plural);
zul_text::CZulString GetLayerCaption();
// The only word that is translated.
zul_text::CZulString GetStoreDesignPointCaption();
// True in the GIS edition, which navigates where the others stake.
bool IsNavigateWording();
zul_text::CZulString GetStakeSuffix();
zul_text::CZulString GetStakeTerm(bool shortForm, int unused);
zul_text::CZulString GetGradeStakeTerm(bool shortForm, int unused);
zul_text::CZulString GetSurveyTerm(bool shortForm, int unused);
zul_text::CZulString GetCalculateTerm(int unused);
zul_text::CZulString GetTopoTerm();
zul_text::CZulString GetAutoTopoTerm(bool alternative);

// An edition's wording of user texts, found by the whole text exactly (case and blanks
// included). Filled once and never changed, so lookups from any thread only read.
class CEditionTextProvider : public zul_text::ITextProvider {
public:
    bool Lookup(const wchar_t* text, zul_text::CZulString& out) const override;
    ~CEditionTextProvider() override = default;

    // The table of an edition; null for an edition that keeps the plain wording.
    static CEditionTextProvider* Build(int edition);
    size_t GetCount() const { return m_texts.size(); }

private:
    void Add(const wchar_t* key, const zul_text::CZulString& value);
    std::map<zul_text::CZulString, zul_text::CZulString> m_texts;
};

// The provider BuildEditionTextProvider installed, or null.
const CEditionTextProvider* GetEditionTextProvider();
