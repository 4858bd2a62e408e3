// Wire records of the machine file-exchange service, and the data of the pushed
// "logoutForced" event.
#pragma once

#include <vector>

#include "cloudsdk/cloud_json.h"

struct LinkJson {
    vxsdk::json::Text href;
    vxsdk::json::Text rel;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"href", s.href);
        v(L"rel", s.rel);
    }
};

struct AccountTokenRequestJson {
    vxsdk::json::Text account_id;
    vxsdk::json::Text grant_type;
    vxsdk::json::Text password;
    vxsdk::json::Text username;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"account_id", s.account_id);
        v(L"grant_type", s.grant_type);
        v(L"password", s.password);
        v(L"username", s.username);
    }
};

struct SiteTokenRequestJson {
    vxsdk::json::Text grant_type;
    vxsdk::json::Text site_secret;
    vxsdk::json::Text site_uuid;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"grant_type", s.grant_type);
        v(L"site_secret", s.site_secret);
        v(L"site_uuid", s.site_uuid);
    }
};

struct TokenReplyJson {
    vxsdk::json::Text access_token;
    vxsdk::json::Text account_id;
    vxsdk::json::Text token_type;
    vxsdk::json::Int64 expires_in;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"access_token", s.access_token);
        v(L"account_id", s.account_id);
        v(L"token_type", s.token_type);
        v(L"expires_in", s.expires_in);
    }
};

struct AccountJson {
    vxsdk::json::Text account_id;
    vxsdk::json::Text name;
    vxsdk::json::Text organisation_name;
    vxsdk::json::Text organisation_url;
    vxsdk::json::Text type;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"account_id", s.account_id);
        v(L"name", s.name);
        v(L"organisation_name", s.organisation_name);
        v(L"organisation_url", s.organisation_url);
        v(L"type", s.type);
    }
};

struct OrganisationJson {
    vxsdk::json::Text name;
    vxsdk::json::Text uuid;
    vxsdk::json::Text version;
    vxsdk::json::Int64 id;
    vxsdk::json::Int64 officeLicenseCount;
    vxsdk::json::Flag active;
    std::vector<LinkJson> link;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"name", s.name);
        v(L"uuid", s.uuid);
        v(L"version", s.version);
        v(L"id", s.id);
        v(L"officeLicenseCount", s.officeLicenseCount);
        v(L"active", s.active);
        v(L"link", s.link);
    }
};

struct SiteJson {
    vxsdk::json::Text apiToken;
    vxsdk::json::Text name;
    vxsdk::json::Text timeZone;
    vxsdk::json::Text uuid;
    vxsdk::json::Text version;
    vxsdk::json::Int64 id;
    vxsdk::json::Int64 organisation_id;
    vxsdk::json::Int64 statusId;
    vxsdk::json::Flag isActive;
    std::vector<LinkJson> link;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"apiToken", s.apiToken);
        v(L"name", s.name);
        v(L"timeZone", s.timeZone);
        v(L"uuid", s.uuid);
        v(L"version", s.version);
        v(L"id", s.id);
        v(L"organisation_id", s.organisation_id);
        v(L"statusId", s.statusId);
        v(L"isActive", s.isActive);
        v(L"link", s.link);
    }
};

struct ClientJson {
    vxsdk::json::Text name;
    vxsdk::json::Text subType;
    vxsdk::json::Text unique;
    vxsdk::json::Text version;
    vxsdk::json::Int64 clientType;
    vxsdk::json::Int64 id;
    vxsdk::json::Int64 machine_id;
    vxsdk::json::Int64 organisation_id;
    vxsdk::json::Int64 statusId;
    std::vector<LinkJson> link;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"name", s.name);
        v(L"subType", s.subType);
        v(L"unique", s.unique);
        v(L"version", s.version);
        v(L"clientType", s.clientType);
        v(L"id", s.id);
        v(L"machine_id", s.machine_id);
        v(L"organisation_id", s.organisation_id);
        v(L"statusId", s.statusId);
        v(L"link", s.link);
    }
};

struct ExchangeFileJson {
    vxsdk::json::Text createdDate;
    vxsdk::json::Text description;
    vxsdk::json::Text mimeType;
    vxsdk::json::Text modifiedDate;
    vxsdk::json::Text name;
    vxsdk::json::Int64 fileSize;
    vxsdk::json::Int64 id;
    vxsdk::json::Int64 site_id;
    std::vector<LinkJson> link;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"createdDate", s.createdDate);
        v(L"description", s.description);
        v(L"mimeType", s.mimeType);
        v(L"modifiedDate", s.modifiedDate);
        v(L"name", s.name);
        v(L"fileSize", s.fileSize);
        v(L"id", s.id);
        v(L"site_id", s.site_id);
        v(L"link", s.link);
    }
};

struct SiteListJson {
    vxsdk::json::Int64 total;
    std::vector<LinkJson> link;
    std::vector<SiteJson> sites;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"total", s.total);
        v(L"link", s.link);
        v(L"sites", s.sites);
    }
};

struct ClientListJson {
    vxsdk::json::Int64 total;
    std::vector<ClientJson> clients;
    std::vector<LinkJson> link;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"total", s.total);
        v(L"clients", s.clients);
        v(L"link", s.link);
    }
};

struct FileListJson {
    vxsdk::json::Int64 total;
    std::vector<ExchangeFileJson> files;
    std::vector<LinkJson> link;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"total", s.total);
        v(L"files", s.files);
        v(L"link", s.link);
    }
};

struct FileTransferJson {
    vxsdk::json::Text filename;
    vxsdk::json::Text message;
    vxsdk::json::Text requestedDate;
    vxsdk::json::Int64 client_id;
    vxsdk::json::Int64 file_id;
    vxsdk::json::Int64 id;
    vxsdk::json::Int64 srcClient_id;
    vxsdk::json::Flag flagAsBuiltSurface;
    vxsdk::json::Flag flagControlData;
    vxsdk::json::Flag flagEntireProject;
    vxsdk::json::Flag flagForceActive;
    vxsdk::json::Flag flagGradingSurface;
    vxsdk::json::Flag flagLineworkData;
    vxsdk::json::Flag flagOverwriteDuplicateSurface;
    vxsdk::json::Flag flagOverwriteLinesInLayer;
    vxsdk::json::Flag flagOverwritePointsInLayer;
    vxsdk::json::Flag flagOverwriteProject;
    vxsdk::json::Flag flagPointData;
    vxsdk::json::Flag flagSilent;
    vxsdk::json::Flag flagSteeringSurface;
    std::vector<LinkJson> link;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"filename", s.filename);
        v(L"message", s.message);
        v(L"requestedDate", s.requestedDate);
        v(L"client_id", s.client_id);
        v(L"file_id", s.file_id);
        v(L"id", s.id);
        v(L"srcClient_id", s.srcClient_id);
        v(L"flagAsBuiltSurface", s.flagAsBuiltSurface);
        v(L"flagControlData", s.flagControlData);
        v(L"flagEntireProject", s.flagEntireProject);
        v(L"flagForceActive", s.flagForceActive);
        v(L"flagGradingSurface", s.flagGradingSurface);
        v(L"flagLineworkData", s.flagLineworkData);
        v(L"flagOverwriteDuplicateSurface", s.flagOverwriteDuplicateSurface);
        v(L"flagOverwriteLinesInLayer", s.flagOverwriteLinesInLayer);
        v(L"flagOverwritePointsInLayer", s.flagOverwritePointsInLayer);
        v(L"flagOverwriteProject", s.flagOverwriteProject);
        v(L"flagPointData", s.flagPointData);
        v(L"flagSilent", s.flagSilent);
        v(L"flagSteeringSurface", s.flagSteeringSurface);
        v(L"link", s.link);
    }
};

struct LogoutForcedJson {
    vxsdk::json::Text serviceType;
    vxsdk::json::Text userLogin;
    vxsdk::json::Flag logged;
    vxsdk::json::UInt64 NOTIFICATION_GENERATED_TIMESTAMP;
    vxsdk::json::UInt64 time;
    vxsdk::json::UInt64 timeUTC;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"serviceType", s.serviceType);
        v(L"userLogin", s.userLogin);
        v(L"logged", s.logged);
        v(L"NOTIFICATION_GENERATED_TIMESTAMP", s.NOTIFICATION_GENERATED_TIMESTAMP);
        v(L"time", s.time);
        v(L"timeUTC", s.timeUTC);
    }
};
