#include "lib/cmn/options/option_table.h"

#include "lib/cmn/options/global_options.h"
#include "lib/cmn/process/identity.h"

namespace zr4 {
namespace {

using Kind = GlobalOption::Kind;

constexpr GlobalOption Section(const char* name) { return {.kind = Kind::kSection, .key = name}; }

constexpr GlobalOption Integer(const char* key, int& variable, OptionNumber fallback,
                               int min = INT_MIN, OptionNumber max = INT_MAX) {
  return {Kind::kInteger, key, nullptr, &variable, fallback, min, max};
}

constexpr GlobalOption Switch(const char* key, int& variable, int fallback,
                              const char* other_key = nullptr) {
  return {Kind::kInteger, key, other_key, &variable, fallback, 0, 1};
}

/// A limit that is -1 until the cell sets it.
constexpr GlobalOption Limit(const char* key, int& variable, int max) {
  return {Kind::kQuietInteger, key, nullptr, &variable, -1, 0, max};
}

constexpr GlobalOption Minutes(const char* key, int& variable, OptionNumber fallback_seconds) {
  return {Kind::kMinutes, key, nullptr, &variable, fallback_seconds};
}

/// A further key for a variable that an earlier row has set. It wins if it is there.
constexpr GlobalOption OrMinutes(const char* key, int& variable) {
  return Minutes(key, variable, &variable);
}

constexpr GlobalOption Days(const char* key, int& variable) {
  return {Kind::kDays, key, nullptr, &variable};
}

constexpr GlobalOption Plain(const char* key, auto& variable, const char* fallback = nullptr) {
  return {.kind = Kind::kText, .key = key, .text = variable.buffer(), .fallbackText = fallback};
}

constexpr GlobalOption Quoted(const char* key, auto& variable, const char* fallback) {
  return {
      .kind = Kind::kQuotedText, .key = key, .text = variable.buffer(), .fallbackText = fallback};
}

constexpr const char* kSlotColumns = "Quality Location Owner Protection UsedSpace Pool Label";
constexpr const char* kVolserColumns = "Quality Volser Owner Protection UsedSpace Pool Label";

constexpr GlobalOption kTable[] = {
    Section("Logging"),
    Switch("LogCrsEvents", glLogCrsEvents, 0),
    Switch("EventLogMessages", glEventLogMessages, 0),
    Switch("SmLogStartStop", glSmLogStartStop, 0),
    Integer("EventLogAudit", glEventLogAudit, 0),
    Integer("AuditLogEnable", glAuditLogEnable, 0),
    Integer("AuditLogRetention", glAuditLogRetention, 60),

    Section("Limits"),
    Integer("MaxSessions", glMaxSM, 200, 25, 200),
    Integer("MaxBSessions", glMaxBSM, 5, 1, &glMaxSM),
    Integer("MaxMaPerSm", glMaxMAperSM, 32, 1, 32),
    Integer("MaxDaPerMa", glMaxDAperMA, 32, 1, 32),
    Integer("MaxNumberOfMirrors", glMaxNumberOfMirrors, 5, 0, 20),

    Section("Cell Server"),
    Switch("DbQuickSetScan", glDbQuickSetScan, 0),
    Switch("CheckVersions", glCheckVersions, 1),
    Switch("DbPurgeCheck", glDbPurgeCheck, 1),
    Integer("CrsPort", glCrsPort, -1),
    Integer("MaxWaitForSm", glMaxWaitForSm, 120, 10, 3600),
    Integer("SchedulerGranularity", glSchedulerGranularity, kDefaultSchedulerGranularity),
    Plain("DailyMaintenanceTime", glDailyMaintenanceTime, "12:00"),
    Plain("DailyCheckTime", glDailyCheckTime, "12:30"),
    Integer("MaxCrsConnections", glMaxCrsConnections, 200, 10, 1000),
    Plain("SMTPServer", glSMTPServer, cmnCSHostname.c_str()),
    Plain("SMTPSenderAddress", glSMTPSenderAddress),

    Section("Media Management"),
    Switch("InitOnLoosePolicy", glInitOnLoosePolicy, 0),
    Switch("EnableVolSafeSupport", glEnableVolSafeSupport, 0),
    Switch("ReformatFreePoolMedia", glReformatFreePoolMedia, 1),
    Switch("EnableSCSIReserveRelease", glEnableSCSIreserve, 1),
    Minutes("MmdLockTimeout", glMMDLockTimeout, 3600),
    Integer("MmFairLimit", glMmFairLimit, 80, 0, 100),
    Integer("FileMediumCapacity", glFileMedCap, 100),
    Quoted("NonResidentLocation", glNonResidentLocation, ""),
    Plain("ClnTapeBCPrefix", glClnTapeBCPrefix, "CLN"),
    Plain("DevDetectTree", glDevDetectTree, "/dev"),
    Minutes("MountDelay", glDefMountDelay, 1800),
    Plain("MountScript", glDefMountScript),
    Integer("FreePoolDeallocFreq", glFreePoolDeallocFreq, 1, 1, 96),
    Integer("EnableMCFCompression", glEnableMCFCompression, 0),

    Section("Data prot & security"),
    Switch("ForceFull", glForceFull, 0),
    Switch("BackupCatalogProtectionEqualToObject", glBackupCatalogProtectionEqualToObject, 0),
    Switch("CopyDataProtectionEndtimeEqualToBackup", glCopyDataProtectionEndtimeEqualToBackup, 0),
    Switch("SaveScheduleAllowed", glSaveScheduleAllowed, 0),
    Switch("OnlyValidObj", glOnlyValidObj, 1),
    Switch("StrictPrivacyCheck", glStrictPrivacyCheck, 1),
    Switch("HidePrivateObj", glHidePrivateObj, 1),
    Switch("IncrOnProtected", glIncrOnProtChain, 1),
    Switch("UpgradeIncrToFull", glUpgradeIncrToFull, 1),
    Days("EnhIncrMaximumTimeSpan", glEnhIncrMaximumTimeSpan),
    Integer("ExternalScriptMode", glExternalScriptMode, 0, 0, 2),
    Integer("StrictSecurityFlags", glStrictSecurityFlags, 8),
    Integer("StrictSecurityContingencyACL", glStrictSecurityContingencyACL, 0),
    Integer("RecalculateMediumProtection", glRecalculateMediumProtection, 0, 0, 3),

    Section("Session Managers"),
    Switch("SmAlwaysLockMinDevices", glSmAlwaysLockMinDevices, 0),
    Switch("AbortIfMINgtDevices", glAbortIfMINgtDevices, 0),
    Switch("ExecScriptOnPreview", glExecScriptOnPreview, 0),
    Switch("BackupPreexecBeforeDevLock", glBackupPreexecBeforeDevLock, 0),
    Switch("PrePostExecOnEveryVolumeForHostBackup", glPrePostExecOnEveryVolumeForHostBackup, 0),
    Switch("PostExecOnAbortHostBackup", glPostExecOnAbortHostBackup, 0),
    Switch("SmDisableScript", glSmDisableScript, 0),
    Switch("UseKivScripts", glUseKivScripts, 0),
    Switch("UseMaxConc", glUseMaxConc, 0),
    Switch("ALIGNEDDEFAULT", glAlignedDefault, 0),
    Switch("Zr4TapeStatistics", glZr4TapeStatistics, 0),
    Switch("HostBackupExcludesApplyToSingleVolume", glHostBackupExcludesAsFilesystem, 0),
    Switch("HostBackupIncludesApplyToSingleVolume", glHostBackupIncludesAsFilesystem, 0),
    Switch("DisableTestLockonEjectEnter", glDisableTestLockonEjectEnter, 0),
    Switch("EnableTestingSessionMessages", glEnableTestingSessionMessages, 0),
    Switch("EnhIncrPromoteToFullIfNoEnhFull", glEnhIncrPromoteToFullIfNoEnhFull, 0),
    Switch("AbortOnObjectsMoreThanCopyAutomatedMaxObjects",
           glAbortOnObjectsMoreThanCopyAutomatedMaxObjects, 0),
    Switch("CopyDisableBlockRepackaging", glCopyDisableBlockRepackaging, 0),
    // The misspelt key is still in use.
    Switch("SessSucessfulWhenNoObjectsBackedUp", glSessSuccessfulWhenNoObjectsBackedUp, 0,
           "SessSuccessfulWhenNoObjectsBackedUp"),
    Switch("PreventDuplicateCopySession", glPreventDuplicateCopySession, 1),
    Switch("Zr4HeaderCheck", glZr4HeaderCheck, 1),
    Switch("CopyStartPostBackupOnAbortedSession", glCopyStartPostBackupOnAbortedSession, 1),
    Switch("ConsolidationStartPostBackupOnAbortedSession",
           glConsolidationStartPostBackupOnAbortedSession, 1),
    Switch("AutoConsolidationFilterOutAllButLatestPointInTime",
           glAutoConsolidationFilterOutAllButLatestPointInTime, 1),
    Integer("SmFirstConn", glSmWaitFirstConn, 60),
    Minutes("SmPeerId", glSmWaitForPeerId, 300),
    Integer("SmMaxAgentStartupRetries", glSmMaxAgentStartupRetries, 1, 1, 50),
    Integer("MinDelayForConnectionRetry", glMinDelayForConnectionRetry, 30, 0, 120),
    Integer("SmWaitForNewClientSec", glSmWaitForNewClient, 30),
    OrMinutes("SmWaitForNewClient", glSmWaitForNewClient),
    Integer("SmWaitForNewBackupClientSec", glSmWaitForNewBackupClient, &glSmWaitForNewClient),
    OrMinutes("SmWaitForNewBackupClient", glSmWaitForNewBackupClient),
    Integer("SmWaitForNewRestoreClientSec", glSmWaitForNewRestoreClient, &glSmWaitForNewClient),
    OrMinutes("SmWaitForNewRestoreClient", glSmWaitForNewRestoreClient),
    Integer("SmWaitForFirstClientSec", glSmWaitForFirstClient, 600),
    OrMinutes("SmWaitForFirstClient", glSmWaitForFirstClient),
    Integer("SmWaitForFirstBackupClientSec", glSmWaitForFirstBackupClient, &glSmWaitForFirstClient),
    OrMinutes("SmWaitForFirstBackupClient", glSmWaitForFirstBackupClient),
    Integer("SmWaitForFirstRestoreClientSec", glSmWaitForFirstRestoreClient,
            &glSmWaitForFirstClient),
    OrMinutes("SmWaitForFirstRestoreClient", glSmWaitForFirstRestoreClient),
    Integer("SmWaitForNextRestoreClientSec", glSmWaitForNextRestoreClient, 30),
    OrMinutes("SmWaitForNextRestoreClient", glSmWaitForNextRestoreClient),
    Minutes("SmWaitForDevice", glSmWaitForDevice, 3600),
    Minutes("SmWaitForDB", glSmWaitForDB, 3600),
    Minutes("SmIdleTimeout", glSmDaIdleTimeout, 7200),
    OrMinutes("SmConnIdleTimeout", glSmDaIdleTimeout),
    OrMinutes("SmDaIdleTimeout", glSmDaIdleTimeout),
    Minutes("SmMaIdleTimeout", glSmMaIdleTimeout, 8400),
    Integer("SmSendReceiveTimeout", glSmSendReceiveTimeout, 1800, 0, INT_MAX),
    Integer("SmSendReceiveMonitorTimeout", glSmSendReceiveMonitorTimeout, 60, 0, INT_MAX),
    Integer("SmMaxAgentMessages", glSmMaxAgentMessages, 3000),
    Integer("SmMaxMessagesPerSession", glSmMaxMessagesPerSession, 30000),
    Integer("SmDeviceErrorThreshold", glSmDeviceErrorThreshold, 0),
    Minutes("ScriptOutputTimeout", glSmPrexecOutputTimeout, 900),
    Plain("ScriptUser", glDefScriptUser, "selvar"),
    Integer("TreatScriptReturnAsNormal", glTreatScriptReturnAsNormal, 0),
    Integer("SessSuccessfulWhenNoObjectsToCopyOrConsolidate",
            glSessSuccessfulWhenNoObjectsToCopyOrConsolidate, 0, 0, 2),
    Integer("SessionStatusWhenNoObjectToCopy", glSessionStatusWhenNoObjectToCopy,
            &glSessSuccessfulWhenNoObjectsToCopyOrConsolidate, 0, 2),
    Integer("SessionStatusWhenNoObjectToConsolidate", glSessionStatusWhenNoObjectToConsolidate,
            &glSessSuccessfulWhenNoObjectsToCopyOrConsolidate, 0, 2),
    Integer("SessionStatusWhenNoObjectToVerify", glSessionStatusWhenNoObjectToVerify, 0, 0, 2),
    Integer("BackupDeviceIdle", glBackupDeviceIdle, 600),
    Integer("CopyAutomatedMaxObjects", glCopyAutomatedMaxObjects, 500, 1, 10000),
    Integer("ConsolidationAutomatedMaxObjects", glConsolidationAutomatedMaxObjects, 500, 1, 10000),
    Integer("CopyLockDevicesDelay", glCopyLockDevicesDelay, 0, 0, 60),
    Integer("AutomaticDeviceSelectionOrder", glAutomaticDeviceSelectionOrder, 0, 0, 2),
    Integer("EnableRestoreReportStats", glEnableRestoreReportStats, 0),
    Integer("EnableDeviceFilters", glEnableDeviceFilters, 1),
    Integer("ResumableRestoreDefault", glResumableRestoreDefault, 1),

    Section("Internal Database"),
    Switch("DbForceImportIfPositionsExist", glDbForceImportIfPositionsExist, 0),
    Switch("PurgeDcbfOfMediumWithCopies", glPurge_DcbfOfMediumWithCopies, 0),
    Switch("RepositionWithinRestoredObject", glDc_repositionWithinRestoredObject, 1),
    Limit("DbCtmpDatLimit", glDbCtmpDatLimit, 2),
    Limit("DbCtmpExtLimit", glDbCtmpExtLimit, 2),
    Limit("DbMbfconfDatLimit", glDbMbfconfDatLimit, 2),
    Limit("DbDevicesDatLimit", glDbDevicesDatLimit, 2),
    Limit("DbDevicesExtLimit", glDbDevicesExtLimit, 2),
    Limit("DbMtoptDatLimit", glDbMtoptDatLimit, 2),
    Limit("DbMtoptExtLimit", glDbMtoptExtLimit, 2),
    Limit("DbPoolsDatLimit", glDbPoolsDatLimit, 2),
    Limit("DbStoresDatLimit", glDbStoresDatLimit, 2),
    Limit("DbStoresExtLimit", glDbStoresExtLimit, 2),
    Limit("DbKeyLimit", glDbKeyLimit, 2),
    Limit("DbCartDatLimit", glDbCartDatLimit, 4),
    Limit("DbCompDatLimit", glDbCompDatLimit, 4),
    Limit("DbMediaDatLimit", glDbMediaDatLimit, 4),
    Limit("DbObjExtLimit", glDbObjExtLimit, 8),
    Limit("DbObjectsDatLimit", glDbObjectsDatLimit, 8),
    Limit("DbOvExtLimit", glDbOvExtLimit, 8),
    Limit("DbOversDatLimit", glDbOversDatLimit, 8),
    Limit("DbPosDatLimit", glDbPosDatLimit, 8),
    Limit("DbSesExtLimit", glDbSesExtLimit, 8),
    Limit("DbSessionsDatLimit", glDbSessionsDatLimit, 8),
    Limit("DbDirsDatLimit", glDbDirsDatLimit, 32),
    Limit("DbFn1ExtLimit", glDbFn1ExtLimit, 32),
    Limit("DbFn2ExtLimit", glDbFn2ExtLimit, 32),
    Limit("DbFn3ExtLimit", glDbFn3ExtLimit, 32),
    Limit("DbFn4ExtLimit", glDbFn4ExtLimit, 32),
    Limit("DbFnamesDatLimit", glDbFnamesDatLimit, 64),
    Integer("DbLoginRetries", glDbLoginRetries, 1),
    Integer("DbMaxFilesFound", glDbMaxFilesFound, 500, 1, INT_MAX),
    Integer("DbFreeDiskSpace", glDbFreeDiskSpace, 50),
    Integer("DbFreeExtFileSpace", glDbFreeExtFileSpace, 250),
    Minutes("DbIdleTimeout", glDbIdleTimout, 1800),
    Integer("DbLockTries", glDbLockTries, 10, 1, 100),
    Integer("DbLockTimeout", glDbLockTimeout, 1800, 120, 7200),
    Integer("DbGraceLockDuration", glDbGraceLockDuration, 10, 1, 120),
    Integer("CellResourceTimeout", glCellResourceTimeout, 7200, 0, 86400),
    Integer("DbMaxFilesInDir", glDbMaxFilesInDir, 2000000),
    Integer("PurgeBufferSize", glPurgeBufferSize, 40960),
    Integer("ReadRate", glReadRate, 5),
    Integer("DeleteRate", glDeleteRate, 800),
    Integer("FilenamePurgeLimitPerHost", glFilenamePurgeLimitPerHost, 1000000),
    Integer("FilenamePurgeLimitTotal", glFilenamePurgeLimitTotal, 5000000),
    Integer("ConvertFilenamesInIDBDuringBackup", glConvertFilenamesInIDBDuringBackup, 30),
    Integer("DbIgnoreCorruptedMaCatalog", glDbIgnoreCorruptedMaCatalog, 0),
    Plain("RecoveryIndexDir", glRecoveryIndexDir),
    Plain("SessionMessagesDir", glSessionMessagesDir),
    Integer("DcLeaveListCatalogFile", glDc_leaveListCatalogFile, 0),
    Integer("DcEnablePerformanceLog", glDc_enablePerformanceLog, 0),
    Days("BrowseHistoryStart", glDc_browseHistoryStart),
    Integer("BrowseMPosCache", glDc_browseMPosCache, 40960),
    Integer("DCDirAllocation", glDc_mbfAllocAlgorithm, 1, 0, 2),
    Integer("MaxDCDirs", glDc_maxDCDirs, 10, 1, 50),
    Integer("DcFbCdCacheTreshold", glDc_dcfbCdCacheTreshold, 0),
    Integer("DcFbCdCacheMaxHoleSize", glDc_dcfbCdCacheMaxHoleSize, 100, 10, 10000),
    Integer("KeepObsoleteSessions", glPurge_dailySessionsDays, 30),
    Integer("KeepMessages", glPurge_dailyMessagesDays, 0),
    Integer("KeepDiskonlySessions", glPurge_dailySessionsDays_diskonly, 365),
    Integer("QuickMediaFormat", glQuickMediaFormat, 0),
    Integer("FormatOversPerTransaction", glFormatOversPerTransaction, 50, 1, 10000),

    Section("Miscellaneous"),
    Integer("VornsvStatusSleep", glVornsvStatusSleep, 2, 1, 60),
    Integer("VornsvStatusRetry", glVornsvStatusRetry, 10, 1, 100),
    Integer("VornsvStatusSleepInMonitor", glVornsvStatusSleepInMonitor, 30, 1, 120),
    Integer("VornsvSelectTimeout", glVornsvSelectTimeout, 10, 1, 120),
    Integer("EnableSANDynamicAddressing", glEnableSANDynamicAddressing, -1, -1, 1),
    Integer("UpdateSapRmanChannels", glUpdateSapRmanChannels, 0),
    Plain("EADRImagePath", glEADRImagePath),
    Integer("SUPPRESSECHO", glInstNoEcho, 0),

    Section("GUI"),
    Switch("RptDlClientsOnlyInFSNotConfigReport", glRptDlClientsOnlyInFSNotConfigReport, 0),
    Switch("UserSpecifiedMediaPriorityHasHigherImportance",
           glUserSpecifiedMediaPriorityHasHigherImportance, 0),
    Switch("RptShowPhysicalDeviceInDeviceFlowReport", glRptShowPhysicalDeviceInDeviceFlowReport, 0,
           "RptDisplayPhysicalPath"),
    Switch("ShowAllMsgs", glShowAllMsgs, 1),
    Switch("ShowOrpDspMsg", glOrpDspMsg, 1),
    Switch("HideMethodsPerClient", glHideMethodsPerClient, 1),
    Integer("UsedMedAllSess", glRptAllSessionsInTimeframe, 0),
    Integer("NoGUIRMANScriptParsing", glNoGUIRMANScriptParsing, 0),
    Integer("StrlenValidationForUnixCM", glStrlenValidationForUnixCM, 1),
    Integer("BindTimeout", glBindTimeout, 15, 1, 3600),
    Quoted("MonBackupObj", glMonBObjects,
           "status type name source device size done errors warnings description"),
    Quoted("MonRestoreObj", glMonRObjects,
           "status type name source label session device done errors warnings"),
    Quoted("MonDeviceObj", glMonDevice, "status name host total label"),
    Quoted("MediaView", glMediaView, "Quality Protection Label UsedSpace Location AllocOrder"),
    Quoted("MagazineView", glMagazineView, "Quality Protection Label UsedSpace Location"),
    Quoted("SCSIView", glSCSIView, kSlotColumns),
    Quoted("JukeboxView", glJukeboxView, kSlotColumns),
    Quoted("FileLibraryView", glFileLibraryView, "Id Space Protection Pool Label"),
    Quoted("ExternView", glExternView, kSlotColumns),
    Quoted("ACSView", glACSView, kVolserColumns),
    Quoted("DASView", glDASView, kVolserColumns),

    Section("JGUI/UIPROXY specific"),
    Integer("MaxDisplayedObjects", glMaxDisplayedObjects, 64000),
    Integer("ZombieSessionTimeout", glZombieSessionTimeout, 1440),
};

}  // namespace

constinit const std::span<const GlobalOption> globalOptions = kTable;

}  // namespace zr4
