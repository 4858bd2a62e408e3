#include "xchglib/ieObjects/IELayers.h"

#include "IEOwned.h"

CIELayer::~CIELayer() {
    for (auto& style : m_styles) style.reset();
}

void CIELayer::SetDrawProperties(int type, IIEDrawProperties* style) {
    if (type < 0 || type > 2) return;
    ReplaceOwned(m_styles[type], style);
}

IIEDrawProperties* CIELayer::GetDrawProperties(int type) const {
    return type >= 0 && type <= 2 ? m_styles[type].get() : nullptr;
}

void CIELayer::SetAvoidance(int mode, int side, double distance) {
    m_avoidanceMode = mode;
    m_avoidanceSide = side;
    m_avoidanceDistance = distance;
}

int CIELayer::GetAvoidance(double& distance, int& side) const {
    distance = m_avoidanceDistance;
    side = m_avoidanceSide;
    return m_avoidanceMode;
}

bool CIELayer::IsDefault() const {
    if (!m_untouched || m_avoidanceMode != 0) return false;
    for (const auto& style : m_styles)
        if (style && style->IsDefined()) return false;
    return true;
}

CIELayers::~CIELayers() {
    for (auto& layer : m_layers) layer.reset();
}

void CIELayers::AddLayer(CIELayer* layer) { m_layers.emplace_back(layer); }

CIELayer* CIELayers::GetLayer(int index) const {
    return index >= 0 && index < GetLayerCount() ? m_layers[static_cast<size_t>(index)].get() : nullptr;
}

CIELayer* CIELayers::FindLayer(const CZulString& name) const {
    for (const auto& layer : m_layers)
        if (layer && layer->GetName() == name) return layer.get();
    return nullptr;
}

bool CIELayers::SetDefaultLayer(int index) {
    if (index < 0 || index >= GetLayerCount()) return false;
    m_defaultIndex = index;
    return true;
}
