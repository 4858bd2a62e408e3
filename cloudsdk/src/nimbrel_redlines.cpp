#include "baseutil/zul_trace.h"
#include "cloudsdk/veltra_sdk.h"

namespace vxsdk {

using zul_text::CZulString;
using namespace api;

namespace {

const std::pair<const wchar_t*, NimbrelRedlineGeometryType> kGeometryNames[] = {
    {L"ST_Point", GeometryPoint}, {L"ST_LineString", GeometryLine}, {L"ST_Polygon", GeometryPolygon},
    {L"ST_Circle", GeometryCircle}};

NimbrelRedlineGeometryType geometryType(const CZulString& text) {
    for (const auto& [name, type] : kGeometryNames)
        if (text == name) return type;
    return GeometryNone;
}

CZulString geometryName(NimbrelRedlineGeometryType type) {
    for (const auto& [name, value] : kGeometryNames)
        if (value == type) return name;
    return CZulString();
}

void fillRedline(NimbrelProjectRedline& r, const RedlineJson& j) {
    r.id = idOf(j.id);
    r.project = idOf(j.project);
    r.creationUser = idOf(j.creation_user);
    r.creationTime = static_cast<int64_t>(j.creation_time.value_or(0));
    r.name = j.name.value_or(CZulString());
    r.geometry.clear();
    for (const RedlineGeometryJson& g : j.geometry) {
        NimbrelRedlineGeometry part;
        part.type = geometryType(g.geometry_type.value_or(CZulString()));
        if (part.type == GeometryPoint) part.text = g.text.value_or(CZulString());
        for (const RedlinePointJson& p : g.point) {
            part.points.emplace_back(static_cast<float>(p.point_y.value_or(0)), static_cast<float>(p.point_x.value_or(0)));
            if (part.type == GeometryCircle) part.radius = static_cast<float>(p.radius.value_or(0));
        }
        r.geometry.push_back(std::move(part));
    }
}

} // namespace

CNimbrelProjectRedlines::CNimbrelProjectRedlines(CVeltraSDK* root) : m_root(root) {
    root->registerHandler(L"projectRedlineUpdated", [this](const json::Value& data) {
        json::Real id;
        if (!data.IsObject() || !json::readMember(L"projectRedlineUpdated", id, data) || !id) return 0;
        // The refresh goes ahead of waiting commands and never runs on the push thread.
        using Caller = details::AsyncCaller<CNimbrelProjectRedlines, uint64_t>;
        m_root->enqueue(std::make_unique<Caller>(this, &CNimbrelProjectRedlines::selectProjectRedline, idOf(id)), 0,
                        true);
        return 1;
    });
}

void CNimbrelProjectRedlines::getProjectRedlines(std::map<uint64_t, NimbrelProjectRedline>& redlines) {
    std::lock_guard lock(m_redlineLock);
    redlines = m_redlines;
}

bool CNimbrelProjectRedlines::getProjectRedline(uint64_t id, NimbrelProjectRedline& redline) {
    std::lock_guard lock(m_redlineLock);
    auto it = m_redlines.find(id);
    if (it == m_redlines.end()) return false;
    redline = it->second;
    return true;
}

bool CNimbrelProjectRedlines::saveProjectRedline(const NimbrelProjectRedline& redline) const {
    uint64_t id = redline.id;
    if (id == 0) {
        JsonRequest next("/restws/admin/projectRedline/nextval"); // an empty body
        IdJson reply;
        if (postJsonForReply(next, *m_root, 60) && json::fromJson(reply, next.document)) id = idOf(reply.id);
        if (id == 0) {
            zul_AssertFailed("NimbrelProjectRedlines", __LINE__, L"nextval");
            return false;
        }
    }
    RedlineSaveJson body;
    body.name = redline.name;
    body.id = static_cast<double>(id);
    body.project = static_cast<double>(redline.project);
    for (const NimbrelRedlineGeometry& part : redline.geometry) {
        RedlineGeometryJson g;
        g.geometry_type = geometryName(part.type);
        if (part.type == GeometryPoint) g.text = part.text;
        for (const auto& [first, second] : part.points) {
            RedlinePointJson p;
            p.point_y = first;
            p.point_x = second;
            if (part.type == GeometryCircle) p.radius = part.radius;
            g.point.push_back(p);
        }
        body.geometry.push_back(std::move(g));
    }
    json::Document doc;
    doc.SetObject();
    json::toJson(body, doc, doc);
    const RestResponse r = m_root->put("/restws/admin/projectRedline/save", kJsonContentType, json::jsonToString(doc));
    return r.curlCode == 0 && (r.httpCode == 200 || r.httpCode == 201);
}

int CNimbrelProjectRedlines::saveProjectRedlineAsync(const NimbrelProjectRedline& redline, void* context) {
    using Caller = details::AsyncCaller<const INimbrelProjectRedlines, const NimbrelProjectRedline&>;
    return static_cast<int>(
        m_root->enqueue(std::make_unique<Caller>(this, &INimbrelProjectRedlines::saveProjectRedline, redline),
                        reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelProjectRedlines::deleteProjectRedline(uint64_t id) const {
    JsonRequest request("/restws/admin/projectRedline/delete");
    json::addMember(L"id", json::Real(static_cast<double>(id)), request.resetBody(), request.document);
    return postJson(request, *m_root, 60);
}

int CNimbrelProjectRedlines::deleteProjectRedlineAsync(uint64_t id, void* context) {
    using Caller = details::AsyncCaller<const INimbrelProjectRedlines, uint64_t>;
    return static_cast<int>(
        m_root->enqueue(std::make_unique<Caller>(this, &INimbrelProjectRedlines::deleteProjectRedline, id),
                        reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelProjectRedlines::selectProjectRedlines(uint64_t projectId) {
    {
        std::lock_guard lock(m_redlineLock);
        if (projectId == m_loadedProject) return true;
        m_loadedProject = 0;
    }
    JsonRequest request("/restws/admin/projectRedline/details/project/en/%d", projectId);
    std::vector<RedlineJson> list;
    if (!getJson(request, *m_root, 60) || !json::fromJson(list, request.document)) return false;
    std::lock_guard lock(m_redlineLock);
    m_loadedProject = projectId;
    for (const RedlineJson& j : list) fillRedline(m_redlines[idOf(j.id)], j);
    return true;
}

void CNimbrelProjectRedlines::clearProjectRedlines() {
    std::lock_guard lock(m_redlineLock);
    m_redlines.clear();
    m_loadedProject = 0;
}

bool CNimbrelProjectRedlines::selectProjectRedline(uint64_t id) {
    JsonRequest request("/restws/admin/projectRedline/selectDetails/en/%d", id);
    if (!getJson(request, *m_root, 60)) return false;
    const json::Value& reply = request.document;
    const json::Value* replyId = reply.IsObject() ? json::findMember(reply, L"id") : nullptr;
    NimbrelProjectEvent event{8, 0, id};
    if (replyId && replyId->IsNumber() && replyId->GetDouble() == static_cast<double>(id)) {
        RedlineJson j;
        json::fromJson(j, reply);
        event.projectId = idOf(j.project);
        std::lock_guard lock(m_redlineLock);
        auto it = m_redlines.find(id);
        event.type = (it == m_redlines.end() || it->second.id != id) ? 10 : 9;
        fillRedline(m_redlines[id], j);
    } else {
        std::lock_guard lock(m_redlineLock);
        auto it = m_redlines.find(id);
        if (it != m_redlines.end()) {
            event.projectId = it->second.project;
            m_redlines.erase(it);
        }
    }
    m_root->projectChanges.notify(event);
    return true;
}

} // namespace vxsdk
