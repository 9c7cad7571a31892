// Processing of provisioning documents: parse strictly, check and apply every element to a
// copy of the device's policies, then store them and answer in one step.
#include "device/config/cfgmgr.h"

#include "device/config/policies.h"
#include "device/config/xmlreader.h"

#include <cwchar>
#include <new>
#include <string>

namespace {
// Carries one call through DevUpdatePolicies, whose callback gets only a void pointer. Apply
// rewrites document in place, result says why it returned false, and answer holds the new[] text
// until the caller gets it.
struct Job {
    XmlElement* document;
    HRESULT result;
    wchar_t* answer;
};

// Every attribute of the element is one of the allowed names, and each required one is there.
bool HasOnly(const XmlElement& e, std::initializer_list<const wchar_t*> allowed,
             std::initializer_list<const wchar_t*> required) {
    for (const XmlAttribute& a : e.attributes) {
        bool known = false;
        for (const wchar_t* name : allowed)
            known = known || a.name == name;
        if (!known) return false;
    }
    for (const wchar_t* name : required)
        if (!XmlFindAttribute(e, name)) return false;
    return true;
}

// 1 to 10 decimal digits, at most 32 bits.
bool ParseDecimal(const std::wstring& text, DWORD* value) {
    // The length cap keeps n far below 64-bit overflow. Ten digits can still exceed 32 bits, so
    // 4294967296 passes here and fails the range check after the loop. Leading zeros are accepted.
    if (text.empty() || text.size() > 10) return false;
    unsigned long long n = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        n = n * 10 + (unsigned)(c - L'0');
    }
    if (n > 0xFFFFFFFFull) return false;
    *value = (DWORD)n;
    return true;
}

// Sets a policy, or turns a query into its answer in place. Both work on the same values in
// document order, so a query for 4097 that follows a parm setting it to 1 answers 1, though
// nothing is stored yet.
HRESULT ProcessParm(XmlElement& parm, PolicyValues* values) {
    if (!parm.children.empty()) return CFG_E_UNHANDLED;
    bool query = parm.name == L"parm-query";
    if (!query && parm.name != L"parm") return CFG_E_UNHANDLED;
    bool shaped = query ? HasOnly(parm, {L"name"}, {L"name"})
                        : HasOnly(parm, {L"name", L"value"}, {L"name", L"value"});
    DWORD id;
    // shaped is tested first: it proves that the name attribute exists, so the pointer can be
    // dereferenced. Reading the value attribute below rests on the same check.
    if (!shaped || !ParseDecimal(*XmlFindAttribute(parm, L"name"), &id)) return CFG_E_UNHANDLED;
    const SecurityPolicyInfo* info = FindSecurityPolicy(id);
    if (!info) return CFG_E_UNHANDLED;
    if (!query) {
        DWORD value;
        if (!ParseDecimal(*XmlFindAttribute(parm, L"value"), &value) || value > info->maxValue)
            return CFG_E_BADVALUE;
        (*values)[id] = value;
        return S_OK;
    }
    DWORD value;
    if (!PolicyValue(*values, id, &value)) return CFG_E_UNHANDLED;
    // Copied before the assignment below replaces the vector that owns it. The answer keeps the
    // name as the document spelled it, leading zeros included.
    std::wstring name = *XmlFindAttribute(parm, L"name");
    parm.name = L"parm";
    parm.attributes = {{L"name", name}, {L"value", std::to_wstring(value)}};
    return S_OK;
}

// Stops at the first failure, with values and document perhaps half changed; Apply then returns
// false and DevUpdatePolicies drops the changed values. The version attribute is optional.
HRESULT ProcessDocument(XmlElement& document, PolicyValues* values) {
    if (document.name != L"wap-provisioningdoc" || !HasOnly(document, {L"version"}, {}))
        return CFG_E_UNHANDLED;
    for (XmlElement& characteristic : document.children) {
        if (characteristic.name != L"characteristic" ||
            !HasOnly(characteristic, {L"type"}, {L"type"}) ||
            *XmlFindAttribute(characteristic, L"type") != L"SecurityPolicy")
            return CFG_E_UNHANDLED;
        for (XmlElement& parm : characteristic.children) {
            HRESULT result = ProcessParm(parm, values);
            if (FAILED(result)) return result;
        }
    }
    return S_OK;
}

// Processes the document on the loaded values and allocates the answer before the values
// are stored, so that a stored change is never reported as a failure.
bool Apply(PolicyValues* values, void* context) {
    Job* job = (Job*)context;
    job->result = ProcessDocument(*job->document, values);
    if (FAILED(job->result)) return false;
    std::wstring answer = XmlWrite(*job->document);
    job->answer = new (std::nothrow) wchar_t[answer.size() + 1];
    if (!job->answer) {
        job->result = E_OUTOFMEMORY;
        return false;
    }
    wmemcpy(job->answer, answer.c_str(), answer.size() + 1);
    return true;
}
} // namespace

HRESULT DMProcessConfigXML(LPCWSTR pszXMLin, DWORD dwFlags, LPWSTR* ppszXMLout) {
    if (!ppszXMLout) return E_INVALIDARG;
    *ppszXMLout = nullptr;
    if (!pszXMLin || dwFlags != CFGFLAG_PROCESS) return E_INVALIDARG;
    // Counting stops one past the limit, so an overlong text is recognised without walking all of
    // it.
    size_t length = wcsnlen(pszXMLin, kXmlMaxChars + 1);
    XmlElement document;
    if (length > kXmlMaxChars || !XmlParse(pszXMLin, length, &document)) return CFG_E_MALFORMED;

    Job job{&document, S_OK, nullptr};
    // Parsing is done by now, so a malformed document never takes the policy lock.
    LONG stored = DevUpdatePolicies(Apply, &job);
    if (stored == ERROR_CANCELLED) return job.result;
    if (stored != ERROR_SUCCESS) {
        // Apply may have allocated the answer before Save failed. When the lock or the load failed
        // it is still null, which delete[] accepts.
        delete[] job.answer;
        return CFG_E_STORE;
    }
    *ppszXMLout = job.answer;
    return S_OK;
}
