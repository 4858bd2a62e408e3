// Wire records of the session, file-store and project services.
#pragma once

#include <vector>

#include "cloudsdk/cloud_json.h"

#define NIMBREL_FIELDS(...)                                                                                            \
    static constexpr bool json_record = true;                                                                          \
    template <class Self, class Visit>                                                                                 \
    static void fields(Self& s, Visit&& v) {                                                                           \
        __VA_ARGS__                                                                                                    \
    }

struct IdJson {
    vxsdk::json::Real id;
    NIMBREL_FIELDS(v(L"id", s.id);)
};

struct LoginDataJson {
    vxsdk::json::Text companyName, userLogin, userName, userRole, userSurname;
    vxsdk::json::Real companyId, userId;
    std::vector<zul_text::CZulString> loggedService;
    NIMBREL_FIELDS(v(L"companyName", s.companyName); v(L"userLogin", s.userLogin); v(L"userName", s.userName);
                   v(L"userRole", s.userRole); v(L"userSurname", s.userSurname); v(L"companyId", s.companyId);
                   v(L"userId", s.userId); v(L"loggedService", s.loggedService);)
};

struct UserInfoJson {
    vxsdk::json::Text userLogin, userName, userRole, userSurname;
    vxsdk::json::Real userId;
    std::vector<zul_text::CZulString> loggedService;
    NIMBREL_FIELDS(v(L"userLogin", s.userLogin); v(L"userName", s.userName); v(L"userRole", s.userRole);
                   v(L"userSurname", s.userSurname); v(L"userId", s.userId); v(L"loggedService", s.loggedService);)
};

struct UserListJson {
    std::vector<UserInfoJson> user;
    NIMBREL_FIELDS(v(L"user", s.user);)
};

struct UserOnLineJson {
    vxsdk::json::Text serviceType, userLogin;
    vxsdk::json::Real time, timeUTC;
    vxsdk::json::Flag logged;
    vxsdk::json::UInt64 NOTIFICATION_GENERATED_TIMESTAMP;
    NIMBREL_FIELDS(v(L"serviceType", s.serviceType); v(L"userLogin", s.userLogin); v(L"time", s.time);
                   v(L"timeUTC", s.timeUTC); v(L"logged", s.logged);
                   v(L"NOTIFICATION_GENERATED_TIMESTAMP", s.NOTIFICATION_GENERATED_TIMESTAMP);)
};

struct GrantJson {
    vxsdk::json::Text name;
    vxsdk::json::Flag enable, visible;
    NIMBREL_FIELDS(v(L"name", s.name); v(L"enable", s.enable); v(L"visible", s.visible);)
};

struct SdkModeJson {
    vxsdk::json::Text SDKModeResponse;
    NIMBREL_FIELDS(v(L"SDKModeResponse", s.SDKModeResponse);)
};

struct ResourceJson {
    vxsdk::json::Text description, extension, name, path, resourcePath, resourceType, userLoginOwner;
    vxsdk::json::Real dimension, id, userIdOwner;
    vxsdk::json::UInt64 creationTime, modificationTime;
    std::vector<ResourceJson> childResorce;
    std::vector<zul_text::CZulString> grants;
    NIMBREL_FIELDS(v(L"description", s.description); v(L"extension", s.extension); v(L"name", s.name);
                   v(L"path", s.path); v(L"resourcePath", s.resourcePath); v(L"resourceType", s.resourceType);
                   v(L"userLoginOwner", s.userLoginOwner); v(L"dimension", s.dimension); v(L"id", s.id);
                   v(L"userIdOwner", s.userIdOwner); v(L"creationTime", s.creationTime);
                   v(L"modificationTime", s.modificationTime); v(L"childResorce", s.childResorce);
                   v(L"grants", s.grants);)
};

struct ResourceChangeJson {
    vxsdk::json::Text description, extension, name, path, resourcePath, resourceType, userLoginOwner;
    vxsdk::json::Real dimension, id, userIdOwner;
    vxsdk::json::UInt64 NOTIFICATION_GENERATED_TIMESTAMP, creationTime, modificationTime;
    std::vector<zul_text::CZulString> grants;
    NIMBREL_FIELDS(v(L"description", s.description); v(L"extension", s.extension); v(L"name", s.name);
                   v(L"path", s.path); v(L"resourcePath", s.resourcePath); v(L"resourceType", s.resourceType);
                   v(L"userLoginOwner", s.userLoginOwner); v(L"dimension", s.dimension); v(L"id", s.id);
                   v(L"userIdOwner", s.userIdOwner);
                   v(L"NOTIFICATION_GENERATED_TIMESTAMP", s.NOTIFICATION_GENERATED_TIMESTAMP);
                   v(L"creationTime", s.creationTime); v(L"modificationTime", s.modificationTime);
                   v(L"grants", s.grants);)
};

struct ProjectFileJson {
    vxsdk::json::Text description, extension, name, type;
    vxsdk::json::Real dimension, id;
    vxsdk::json::UInt64 insertionDate, insertionDateUTC, transferDate, transferDateUTC;
    NIMBREL_FIELDS(v(L"description", s.description); v(L"extension", s.extension); v(L"name", s.name);
                   v(L"type", s.type); v(L"dimension", s.dimension); v(L"id", s.id);
                   v(L"insertionDate", s.insertionDate); v(L"insertionDateUTC", s.insertionDateUTC);
                   v(L"transferDate", s.transferDate); v(L"transferDateUTC", s.transferDateUTC);)
};

struct InboxJson {
    vxsdk::json::Real id;
    std::vector<ProjectFileJson> file;
    NIMBREL_FIELDS(v(L"id", s.id); v(L"file", s.file);)
};

struct ProjectJson {
    vxsdk::json::Text projectName;
    vxsdk::json::Real projectCompanyId, projectCreationUserId, projectId;
    vxsdk::json::UInt64 projectCreationTime;
    InboxJson projectInbox;
    std::vector<UserInfoJson> user;
    NIMBREL_FIELDS(v(L"projectName", s.projectName); v(L"projectCompanyId", s.projectCompanyId);
                   v(L"projectCreationUserId", s.projectCreationUserId); v(L"projectId", s.projectId);
                   v(L"projectCreationTime", s.projectCreationTime); v(L"projectInbox", s.projectInbox);
                   v(L"user", s.user);)
};

struct ProjectEventJson {
    vxsdk::json::Text projectName;
    vxsdk::json::Real projectCompanyId, projectCreationUserId, projectId;
    vxsdk::json::UInt64 NOTIFICATION_GENERATED_TIMESTAMP, projectCreationTime;
    InboxJson projectInbox;
    std::vector<UserInfoJson> user;
    NIMBREL_FIELDS(v(L"projectName", s.projectName); v(L"projectCompanyId", s.projectCompanyId);
                   v(L"projectCreationUserId", s.projectCreationUserId); v(L"projectId", s.projectId);
                   v(L"NOTIFICATION_GENERATED_TIMESTAMP", s.NOTIFICATION_GENERATED_TIMESTAMP);
                   v(L"projectCreationTime", s.projectCreationTime); v(L"projectInbox", s.projectInbox);
                   v(L"user", s.user);)
};

struct InboxUserJson {
    vxsdk::json::Text userLogin, userName, userRole, userSurname;
    vxsdk::json::Real userId;
    InboxJson userInbox;
    NIMBREL_FIELDS(v(L"userLogin", s.userLogin); v(L"userName", s.userName); v(L"userRole", s.userRole);
                   v(L"userSurname", s.userSurname); v(L"userId", s.userId); v(L"userInbox", s.userInbox);)
};

struct ProjectUserEventJson {
    vxsdk::json::Real projectId;
    vxsdk::json::UInt64 NOTIFICATION_GENERATED_TIMESTAMP;
    InboxUserJson user;
    NIMBREL_FIELDS(v(L"projectId", s.projectId);
                   v(L"NOTIFICATION_GENERATED_TIMESTAMP", s.NOTIFICATION_GENERATED_TIMESTAMP);
                   v(L"user", s.user);)
};

struct ProjectConnectionEventJson {
    vxsdk::json::Real projectConnectionId, project_id, user_id;
    vxsdk::json::UInt64 NOTIFICATION_GENERATED_TIMESTAMP;
    NIMBREL_FIELDS(v(L"projectConnectionId", s.projectConnectionId); v(L"project_id", s.project_id);
                   v(L"user_id", s.user_id);
                   v(L"NOTIFICATION_GENERATED_TIMESTAMP", s.NOTIFICATION_GENERATED_TIMESTAMP);)
};

struct RedlinePointJson {
    vxsdk::json::Text point_x_DISPLAY, point_y_DISPLAY;
    vxsdk::json::Real point_x, point_y, radius;
    NIMBREL_FIELDS(v(L"point_x_DISPLAY", s.point_x_DISPLAY); v(L"point_y_DISPLAY", s.point_y_DISPLAY);
                   v(L"point_x", s.point_x); v(L"point_y", s.point_y); v(L"radius", s.radius);)
};

struct RedlineGeometryJson {
    vxsdk::json::Text geometry_type, text;
    std::vector<RedlinePointJson> point;
    NIMBREL_FIELDS(v(L"geometry_type", s.geometry_type); v(L"text", s.text); v(L"point", s.point);)
};

struct RedlineSaveJson {
    vxsdk::json::Text name;
    vxsdk::json::Real id, project;
    std::vector<RedlineGeometryJson> geometry;
    NIMBREL_FIELDS(v(L"name", s.name); v(L"id", s.id); v(L"project", s.project); v(L"geometry", s.geometry);)
};

struct RedlineJson {
    vxsdk::json::Text creation_user_label, name;
    vxsdk::json::Real creation_user, id, project;
    vxsdk::json::UInt64 creation_time;
    std::vector<RedlineGeometryJson> geometry;
    NIMBREL_FIELDS(v(L"creation_user_label", s.creation_user_label); v(L"name", s.name);
                   v(L"creation_user", s.creation_user); v(L"id", s.id); v(L"project", s.project);
                   v(L"creation_time", s.creation_time); v(L"geometry", s.geometry);)
};

#undef NIMBREL_FIELDS

// Identifiers travel as reals; absent counts as 0.
inline uint64_t idOf(const vxsdk::json::Real& value) {
    if (!value || !(*value > 0) || *value >= 18446744073709551616.0) return 0;
    return static_cast<uint64_t>(*value);
}
