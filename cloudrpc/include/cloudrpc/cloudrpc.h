// The cloud bridge: the one way the rest of the system reaches the cloud service. It reads
// the service address from "zuldata/NimbrelRPC.xml", owns the cloud client, logs in, hands
// out the client's service interfaces, runs file transfers and turns the client's
// notifications into window messages 41886 to 41903.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cloudsdk/nimbrel_api.h"
#include "win32ce/win32ce.h"

namespace zul_rpc {

using zul_text::CZulString;

class IRPCEventHandling : public virtual zul::cloud::IRPCBase {
public:
    virtual void Subscribe(UINT message, HWND window) = 0;
    virtual void Unsubscribe(HWND window) = 0;
    virtual CZulString GetLastError() = 0;
    virtual bool Login(const std::wstring& user, const std::wstring& password) = 0;
    virtual void Stop() = 0;
};

enum ETransferState : int32_t { Idle = 0, Running = 1, Done = 2, Failed = 3 };
enum EDownloadFlags : int32_t { DownloadUnzip = 1, DownloadUnpackJob = 2, DownloadDeleteFile = 4 };

class ITransferEnv : public virtual zul::cloud::IRPCBase {
public:
    virtual CZulString GetErrorText() = 0;
    virtual CZulString GetFileName() = 0;
    virtual void Reset() = 0;
    virtual ETransferState GetState() = 0;
};

class IFileTransferState : public virtual zul::cloud::IRPCBase {
public:
    virtual ITransferEnv* GetDownloadState() = 0;
    virtual ITransferEnv* GetUploadState() = 0;
};

class INimbrelFileTransfer : public virtual IFileTransferState {
public:
    virtual bool Download(uint64_t id, const CZulString& localPath, int32_t flags) = 0;
    virtual bool Upload(const std::vector<CZulString>& files, const std::set<uint64_t>& containers,
                        const std::vector<int32_t>* deleteAfter) = 0;
};

} // namespace zul_rpc

// The two service roots of the configuration file, and the authorities (a PEM file) the
// service certificates are checked against ("CAFile"; empty: the system's store).
struct RpcRootUrls {
    zul_text::CZulStringA vxsdkRootUrl;
    zul_text::CZulStringA quilmarRootUrl;
    zul_text::CZulStringA caFile;
};

// The record the library was loaded with.
RpcRootUrls& GetRpcRootUrls();
// Reads "<folder>/NimbrelRPC.xml"; false (and a log line) when the file cannot be read or
// its cloud root has no text.
bool ReadRpcConfig(RpcRootUrls& urls, const zul_text::CZulString& folder);
// Reads the configuration again from another folder, as a new attach would (tools and
// tests that run outside an installed program folder); its result is the attach result.
bool ReloadRpcConfig(const zul_text::CZulString& folder);
// Host of a root address and its port: the one written after a colon, else 443 for https
// and 80 otherwise.
zul_text::CZulString RootHostAndPort(const zul_text::CZulString& root, int& port);
// A file name of the cloud as one safe local name: no folders, no "..", no control
// characters; "download" when nothing is left.
zul_text::CZulString SafeCloudFileName(const zul_text::CZulString& name);

// Exports.
zul_rpc::IRPCEventHandling* GetNimbrelNotifier();
zul_rpc::INimbrelFileTransfer* GetNimbrelFileTransfer();
vxsdk::api::INimbrelConnection* GetNimbrelConnectionInterface();
vxsdk::api::INimbrelChat* GetNimbrelChatInterface();
vxsdk::api::INimbrelProjects* GetNimbrelProjectsInterface();
vxsdk::api::INimbrelResources* GetNimbrelImportExportInterface();
bool NimbrelIsSigned();
bool NimbrelModuleAvailable(vxsdk::api::EFunctionalModule module);
bool NimbrelInChinaMode();
void NimbrelConnectionStopTCPClient();
uint32_t CalcChatHash(const std::vector<zul_text::CZulString>& recipients);
zul_text::CZulString ChatRecipientsToString(const std::map<std::wstring, vxsdk::api::VeltraUserInfo>& users,
                                            const std::set<std::wstring>& recipients);

// The library's attach result, asked by the loader before it hands the library out: false
// when the configuration could not be read.
extern "C" int ZulLibraryAttach();
