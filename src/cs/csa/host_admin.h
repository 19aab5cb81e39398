// Adding hosts to the cell and taking them out, and the cell server's other services to
// administrators.
//
// When the cell server refuses, `detail` receives its explanation, or null when it gave none; the
// text is valid until the next request. Success and a lost connection leave `detail` as it is.
#pragma once

namespace zr4 {

int MCsaImportHost(int server, const char* host, int number, const char*& detail);
int MCsaExportHostEx(int server, const char* host, unsigned flags, const char*& detail);
int MCsaUpdateHostEx(int server, const char* host, unsigned flags, const char*& detail);
/// `message` is a complete request of this kind; null stands for the per-process message.
int MCsaCanAddHosts(int server, char* message);

int MCsaImportCluster(int server, const char* name, const char*& detail);
int MCsaImportClusterNode(int server, const char* first, const char* second, const char*& detail);
/// A virtual server of a cluster.
int MCsaImportClusterVS(int server, const char* first, const char* second, const char*& detail);
int MCsaExportCluster(int server, const char* name, const char*& detail);
int MCsaExportClusterNode(int server, const char* first, const char* second, const char*& detail);
int MCsaExportClusterVS(int server, const char* first, const char* second, const char*& detail);

int MCsaImportInstallServer(int server, const char* host, const char*& detail);
int MCsaExportInstallServer(int server, const char* host, const char*& detail);

/// The password is sent, and never traced.
int MCsaImportNDMPHost(int server, const char* host, int ndmp_type, int port, const char* user,
                       const char* password, int number, const char*& detail);
int MCsaImportAppServer(int server, const char* host, int type, int subtype, int port,
                        const char* user, const char* password, const char* certificate,
                        const char*& detail);

/// `id` receives the host id, or else the detail; either is valid until the next request.
int MCsaDOVKGetHostId(int server, const char* first, int number, const char* second,
                      const char* third, const char* fourth, const char* fifth, const char*& id);

/// Has the cell server run a command.
int MCsaExec(int server, const char* command, int& status);
int MCsaIsRunning(int server, int number);
/// Changes the tracing of a running session.
int MCsaRedebug(int server, const char* first, const char* second, const char* third);

}  // namespace zr4
