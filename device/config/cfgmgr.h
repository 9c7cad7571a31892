// The device configuration manager: processes provisioning documents (a wap-provisioningdoc
// of characteristic elements) for the characteristics it handles, today SecurityPolicy with
// parm (set a policy) and parm-query (read one). A document is processed whole or not at all.
#pragma once
#include <windows.h>

// Process the document (the only mode the manager has).
#define CFGFLAG_PROCESS 0x0001

// Failures besides E_INVALIDARG (bad arguments or flags) and E_OUTOFMEMORY.
#define CFG_E_MALFORMED ((HRESULT)0x80042001L) // not a well-formed document, or too large
#define CFG_E_UNHANDLED ((HRESULT)0x80042002L) // names what the manager does not handle
#define CFG_E_BADVALUE ((HRESULT)0x80042003L)  // a value the policy cannot take
#define CFG_E_STORE ((HRESULT)0x80042004L)     // the device's policies cannot be read or kept

// Processes a provisioning document of at most kXmlMaxChars characters. On success
// *ppszXMLout is the answer: the document with every parm-query replaced by a parm holding
// the policy's value, e.g. <parm name="4097" value="2"/>. On failure nothing is changed and
// *ppszXMLout is null. The caller releases the answer with delete[] in either case.
HRESULT DMProcessConfigXML(LPCWSTR pszXMLin, DWORD dwFlags, LPWSTR* ppszXMLout);
