// The cell's global options. Each is 0 or empty until GlobalDispatch has read the cell server's
// message, which never happens where the cell-server client is embedded. option_table.cc has
// their keys, defaults and bounds. What the message gives in minutes or days is held in seconds.
#pragma once

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

/// Sets every option, and the overrides of the media tables, from a global options message.
/// Gives the number of values taken.
int GlobalDispatch(const char* message);

// Logging
inline int glLogCrsEvents;
inline int glEventLogMessages;
inline int glSmLogStartStop;
inline int glEventLogAudit;
inline int glAuditLogEnable;
inline int glAuditLogRetention;

// Limits
inline int glMaxSM;
inline int glMaxBSM;
inline int glMaxMAperSM;
inline int glMaxDAperMA;
inline int glMaxNumberOfMirrors;

// Cell Server
inline int glDbQuickSetScan;
inline int glCheckVersions;
inline int glDbPurgeCheck;
inline int glCrsPort;
inline int glMaxWaitForSm;
inline int glSchedulerGranularity;
inline NameText glDailyMaintenanceTime;
inline NameText glDailyCheckTime;
inline int glMaxCrsConnections;
inline NameText glSMTPServer;
inline NameText glSMTPSenderAddress;

// Media Management
inline int glInitOnLoosePolicy;
inline int glEnableVolSafeSupport;
inline int glReformatFreePoolMedia;
inline int glEnableSCSIreserve;
inline int glMMDLockTimeout;
inline int glMmFairLimit;
inline int glFileMedCap;
inline FixedText<80> glNonResidentLocation;
inline FixedText<36> glClnTapeBCPrefix;
inline PathText glDevDetectTree;
inline int glDefMountDelay;
inline PathText glDefMountScript;
inline int glFreePoolDeallocFreq;
inline int glEnableMCFCompression;

// Data prot & security
inline int glForceFull;
inline int glBackupCatalogProtectionEqualToObject;
inline int glCopyDataProtectionEndtimeEqualToBackup;
inline int glSaveScheduleAllowed;
inline int glOnlyValidObj;
inline int glStrictPrivacyCheck;
inline int glHidePrivateObj;
inline int glIncrOnProtChain;
inline int glUpgradeIncrToFull;
inline int glEnhIncrMaximumTimeSpan;
inline int glExternalScriptMode;
inline int glStrictSecurityFlags;
inline int glStrictSecurityContingencyACL;
inline int glRecalculateMediumProtection;

// Session Managers
inline int glSmAlwaysLockMinDevices;
inline int glAbortIfMINgtDevices;
inline int glExecScriptOnPreview;
inline int glBackupPreexecBeforeDevLock;
inline int glPrePostExecOnEveryVolumeForHostBackup;
inline int glPostExecOnAbortHostBackup;
inline int glSmDisableScript;
inline int glUseKivScripts;
inline int glUseMaxConc;
inline int glAlignedDefault;
inline int glZr4TapeStatistics;
inline int glHostBackupExcludesAsFilesystem;
inline int glHostBackupIncludesAsFilesystem;
inline int glDisableTestLockonEjectEnter;
inline int glEnableTestingSessionMessages;
inline int glEnhIncrPromoteToFullIfNoEnhFull;
inline int glAbortOnObjectsMoreThanCopyAutomatedMaxObjects;
inline int glCopyDisableBlockRepackaging;
inline int glSessSuccessfulWhenNoObjectsBackedUp;
inline int glPreventDuplicateCopySession;
inline int glZr4HeaderCheck;
inline int glCopyStartPostBackupOnAbortedSession;
inline int glConsolidationStartPostBackupOnAbortedSession;
inline int glAutoConsolidationFilterOutAllButLatestPointInTime;
inline int glSmWaitFirstConn;
inline int glSmWaitForPeerId;
inline int glSmMaxAgentStartupRetries;
inline int glMinDelayForConnectionRetry;
inline int glSmWaitForNewClient;
inline int glSmWaitForNewBackupClient;
inline int glSmWaitForNewRestoreClient;
inline int glSmWaitForFirstClient;
inline int glSmWaitForFirstBackupClient;
inline int glSmWaitForFirstRestoreClient;
inline int glSmWaitForNextRestoreClient;
inline int glSmWaitForDevice;
inline int glSmWaitForDB;
inline int glSmDaIdleTimeout;
inline int glSmMaIdleTimeout;
inline int glSmSendReceiveTimeout;
inline int glSmSendReceiveMonitorTimeout;
inline int glSmMaxAgentMessages;
inline int glSmMaxMessagesPerSession;
inline int glSmDeviceErrorThreshold;
inline int glSmPrexecOutputTimeout;
inline NameText glDefScriptUser;
inline int glTreatScriptReturnAsNormal;
inline int glSessSuccessfulWhenNoObjectsToCopyOrConsolidate;
inline int glSessionStatusWhenNoObjectToCopy;
inline int glSessionStatusWhenNoObjectToConsolidate;
inline int glSessionStatusWhenNoObjectToVerify;
inline int glBackupDeviceIdle;
inline int glCopyAutomatedMaxObjects;
inline int glConsolidationAutomatedMaxObjects;
inline int glCopyLockDevicesDelay;
inline int glAutomaticDeviceSelectionOrder;
inline int glEnableRestoreReportStats;
inline int glEnableDeviceFilters;
inline int glResumableRestoreDefault;

// Internal Database
inline int glDbForceImportIfPositionsExist;
inline int glPurge_DcbfOfMediumWithCopies;
inline int glDc_repositionWithinRestoredObject;
inline int glDbCtmpDatLimit;
inline int glDbCtmpExtLimit;
inline int glDbMbfconfDatLimit;
inline int glDbDevicesDatLimit;
inline int glDbDevicesExtLimit;
inline int glDbMtoptDatLimit;
inline int glDbMtoptExtLimit;
inline int glDbPoolsDatLimit;
inline int glDbStoresDatLimit;
inline int glDbStoresExtLimit;
inline int glDbKeyLimit;
inline int glDbCartDatLimit;
inline int glDbCompDatLimit;
inline int glDbMediaDatLimit;
inline int glDbObjExtLimit;
inline int glDbObjectsDatLimit;
inline int glDbOvExtLimit;
inline int glDbOversDatLimit;
inline int glDbPosDatLimit;
inline int glDbSesExtLimit;
inline int glDbSessionsDatLimit;
inline int glDbDirsDatLimit;
inline int glDbFn1ExtLimit;
inline int glDbFn2ExtLimit;
inline int glDbFn3ExtLimit;
inline int glDbFn4ExtLimit;
inline int glDbFnamesDatLimit;
inline int glDbLoginRetries;
inline int glDbMaxFilesFound;
inline int glDbFreeDiskSpace;
inline int glDbFreeExtFileSpace;
inline int glDbIdleTimout;
inline int glDbLockTries;
inline int glDbLockTimeout;
inline int glDbGraceLockDuration;
inline int glCellResourceTimeout;
inline int glDbMaxFilesInDir;
inline int glPurgeBufferSize;
inline int glReadRate;
inline int glDeleteRate;
inline int glFilenamePurgeLimitPerHost;
inline int glFilenamePurgeLimitTotal;
inline int glConvertFilenamesInIDBDuringBackup;
inline int glDbIgnoreCorruptedMaCatalog;
inline PathText glRecoveryIndexDir;
inline PathText glSessionMessagesDir;
inline int glDc_leaveListCatalogFile;
inline int glDc_enablePerformanceLog;
inline int glDc_browseHistoryStart;
inline int glDc_browseMPosCache;
inline int glDc_mbfAllocAlgorithm;
inline int glDc_maxDCDirs;
inline int glDc_dcfbCdCacheTreshold;
inline int glDc_dcfbCdCacheMaxHoleSize;
inline int glPurge_dailySessionsDays;
inline int glPurge_dailyMessagesDays;
inline int glPurge_dailySessionsDays_diskonly;
inline int glQuickMediaFormat;
inline int glFormatOversPerTransaction;

// Miscellaneous
inline int glVornsvStatusSleep;
inline int glVornsvStatusRetry;
inline int glVornsvStatusSleepInMonitor;
inline int glVornsvSelectTimeout;
inline int glEnableSANDynamicAddressing;
inline int glUpdateSapRmanChannels;
inline PathText glEADRImagePath;
inline int glInstNoEcho;

// GUI
inline int glRptDlClientsOnlyInFSNotConfigReport;
inline int glUserSpecifiedMediaPriorityHasHigherImportance;
inline int glRptShowPhysicalDeviceInDeviceFlowReport;
inline int glShowAllMsgs;
inline int glOrpDspMsg;
inline int glHideMethodsPerClient;
inline int glRptAllSessionsInTimeframe;
inline int glNoGUIRMANScriptParsing;
inline int glStrlenValidationForUnixCM;
inline int glBindTimeout;
inline NameText glMonBObjects;
inline NameText glMonRObjects;
inline NameText glMonDevice;
inline NameText glMediaView;
inline NameText glMagazineView;
inline NameText glSCSIView;
inline NameText glJukeboxView;
inline NameText glFileLibraryView;
inline NameText glExternView;
inline NameText glACSView;
inline NameText glDASView;

// JGUI/UIPROXY specific
inline int glMaxDisplayedObjects;
inline int glZombieSessionTimeout;

}  // namespace zr4
