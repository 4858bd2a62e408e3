// Layers of the run and their list with a default layer.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IEName.h"

class CIELayer : public IIEName, public IIEId {
public:
    CIELayer() = default;
    CIELayer(const CIELayer&) = delete;
    CIELayer& operator=(const CIELayer&) = delete;
    ~CIELayer() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    void SetId(const CZulString& id) override { m_key = id; }
    const CZulString& GetId() const override { return m_key; }

    // Each of these setters marks the layer as touched, also without a change of value.
    void SetActive(bool active) {
        m_active = active;
        m_untouched = false;
    }
    bool IsActive() const { return m_active; }
    void SetPlotted(bool plotted) {
        m_plotted = plotted;
        m_untouched = false;
    }
    bool IsPlotted() const { return m_plotted; }
    void SetNotes(const CZulString& notes) {
        m_notes = notes;
        m_untouched = false;
    }
    const CZulString& GetNotes() const { return m_notes; }

    // Types 0..2 take the style over (null leaves none) and delete the one held before;
    // handing in the style already held changes nothing. Other types are ignored and
    // the caller keeps the style.
    void SetDrawProperties(int type, IIEDrawProperties* style);
    IIEDrawProperties* GetDrawProperties(int type) const;

    void SetAvoidance(int mode, int side, double distance);
    int GetAvoidance(double& distance, int& side) const;

    // Nothing but name and key: untouched, no avoidance and no style that defines anything.
    bool IsDefault() const;

private:
    bool m_active = true;
    bool m_plotted = true;
    bool m_untouched = true;
    std::unique_ptr<IIEDrawProperties> m_styles[3];
    CZulString m_notes;
    CZulString m_name;
    CZulString m_key;
    int m_avoidanceMode = 0;
    int m_avoidanceSide = 0;
    double m_avoidanceDistance = 0.0;
};

class CIELayers {
public:
    CIELayers() = default;
    CIELayers(const CIELayers&) = delete;
    CIELayers& operator=(const CIELayers&) = delete;
    virtual ~CIELayers();

    // Appends and takes the layer over.
    void AddLayer(CIELayer* layer);
    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    CIELayer* GetLayer(int index) const;
    // The first layer of exactly that name; null when none.
    CIELayer* FindLayer(const CZulString& name) const;
    bool SetDefaultLayer(int index);
    CIELayer* GetDefaultLayer() const { return GetLayer(m_defaultIndex); }

private:
    std::vector<std::unique_ptr<CIELayer>> m_layers;
    int m_defaultIndex = -1;
};
