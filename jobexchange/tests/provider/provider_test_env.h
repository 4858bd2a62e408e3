// A fresh open job, the run record of one provider run, a recording status and a
// scriptable user interface, shared by the provider's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../src/provider/ProviderImpl.h"
#include "jobexchange/provider/SOProvider.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/points/PointCursors.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEParsersLoader.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace provider_test {

inline std::string Narrow(const CZulString& s) {
    const std::wstring w(s.c_str());
    return std::string(w.begin(), w.end());
}

class RecordingStatus : public IStatus {
public:
    void show() override {
        ++shown;
        if (onShow) onShow();
    }
    void setStepCount(int n) override { steps = n; }
    void setPosition(int i) override { position = i; }
    void setStateText(const CZulString& text) override { states.push_back(Narrow(text)); }
    void addMessage(const CZulString& text) override { messages.push_back(Narrow(text)); }
    void clearMessages() override { messages.clear(); }
    bool isWindowed() const override { return false; }
    void setActions(IIEActions* a) override { actions = a; }
    int getResult() const override { return result; }

    std::function<void()> onShow;
    IIEActions* actions = nullptr;
    int shown = 0;
    int steps = 0;
    int position = 0;
    int result = IE_ERROR_CANCELED;
    std::vector<std::string> states;
    std::vector<std::string> messages;
};

// Answers every name question from a script: the result, and the name and method left in
// the naming decision.
class ScriptedNames : public IIEObjectNames {
public:
    void* getWindowHandle() const override { return nullptr; }
    int generateNewPointName(VeltraJob&, const CIEObject*, long, const double*, const CZulString& name,
                             TIEObjectNaming& naming) override {
        asked.push_back(Narrow(name));
        naming.name = nextName;
        naming.method = nextMethod;
        naming.decision = nextDecision;
        return nextResult;
    }
    void generateObjectName(VeltraJob&, int kind, const CZulString& proposal, TIEObjectNaming& naming) override {
        asked.push_back(std::to_string(kind) + ":" + Narrow(proposal));
        naming.name = nextName;
        naming.method = nextMethod;
        naming.decision = nextDecision;
    }

    int nextResult = IE_SUCCESS;
    CZulString nextName;
    int nextMethod = TIEObjectNaming::kAutomatic;
    int nextDecision = TIEObjectNaming::kGenerated;
    std::vector<std::string> asked;
};

class ScriptedUI : public IIEProviderUI {
public:
    IIEObjectNames* namesGenerator() override { return &names; }
    bool selectItems(CIEData*, int, TIESelectedData& selection) override {
        if (choose) choose(selection);
        return accept;
    }
    ScriptedNames names;
    std::function<void(TIESelectedData&)> choose;
    bool accept = true;
};

class RecordingSink : public IIEMessageSink {
public:
    void post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        posts.push_back({message, wParam, lParam});
    }
    struct Post {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::vector<Post> posts;
};

class ProviderJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        job = VeltraJob::instance();
        ASSERT_NE(job, nullptr);
        jobPath = zultest::W(zultest::FreshDir() / "Exchange.vqr");
        ASSERT_TRUE(job->open(jobPath.GetString()));
        run.openJob = job;
        run.settings = &settings;
        run.asynchronous = false;
        run.operationType = 1;
        run.fileName = L"/tmp/Survey points.csv";
        loader = std::make_unique<CIEParsersLoader>();
    }
    void TearDown() override {
        provider.reset();
        loader.reset();
        if (job && job->isOpen()) job->close();
    }

    SOProvider& makeProvider() {
        provider = std::make_unique<SOProvider>(job->getLayers()->getPointCache().get(), &run, nullptr, nullptr, loader.get());
        provider->setStatus(&status);
        impl().ui = &ui;
        return *provider;
    }
    SOProviderImpl& impl() { return provider->impl(); }
    // A second run on the same job: a new provider over new exchange data.
    void nextRun() {
        provider.reset();
        loader = std::make_unique<CIEParsersLoader>();
        status = RecordingStatus();
        ui.names.asked.clear();
        makeProvider();
    }

    // The dataset a reader would have filled.
    CIEDataset& importDataset() {
        loader->CreateData(settings);
        CIEData* data = loader->GetData();
        if (data->GetDatasetCount() == 0) data->AddDataset(new CIEDataset(L"Import dataset"));
        return *data->GetCurrentDataset();
    }
    static CIEPoint* Point(const CZulString& name, double x, double y, double z, double second = 0.0) {
        auto* p = new CIEPoint();
        p->SetName(name);
        p->SetCoordinates(x, y, z, second);
        return p;
    }
    // A named list of the dataset holding the points.
    static void AddList(CIEDataset& dataset, const CZulString& name, std::initializer_list<CIEObject*> members) {
        auto* list = new CIEObjectList(name);
        for (CIEObject* member : members) list->Add(member);
        dataset.AddObjectList(list);
    }
    int pointCount() const { return job->getConnection()->countRowsInTable(L"tblSoPoints", nullptr); }
    bool findPoint(const CZulString& name, TCoords& coords) {
        CDbx_SkName_PointSf_rwdc cursor(job);
        if (!cursor.Seek(name, 0)) return false;
        int dataset = 0;
        cursor.GetRowCoords(coords, dataset);
        return true;
    }

    VeltraJob* job = nullptr;
    CZulString jobPath;
    TIESettings settings;
    TIEProviderRun run;
    std::unique_ptr<CIEParsersLoader> loader;
    RecordingStatus status;
    ScriptedUI ui;
    std::unique_ptr<SOProvider> provider;
};

} // namespace provider_test
