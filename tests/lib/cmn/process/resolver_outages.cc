/*
 * Fails as many host lookups as a test has asked for, then lets the C library answer again.
 */
#include "lib/cmn/process/resolver_outages.h"

#include <netdb.h>

int zr4::test::resolver_outages = 0;

// Linked in place of gethostbyname(3).
extern "C" hostent* __real_gethostbyname(const char* name);
extern "C" hostent* __wrap_gethostbyname(const char* name) {
  int& outages = zr4::test::resolver_outages;
  if (outages == 0) return __real_gethostbyname(name);
  --outages;
  h_errno = TRY_AGAIN;
  return nullptr;
}
