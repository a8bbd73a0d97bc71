#include "store/formats/Secrets.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/Platform.h"
#include "store/formats/SiteState.h"

namespace varsen {

namespace {

// sodium_init is safe to call repeatedly and from any thread; it returns 1
// once the library is already set up.
bool SodiumReady() {
    return sodium_init() >= 0;
}

// Plain codes are compared through fixed-size digests so that neither the
// comparison's time nor its length check tells anything about the code.
bool PlainCodeMatches(std::string_view stored, std::string_view typed) {
    if (stored.empty())
        return false;  // an empty code would let anyone through
    std::array<unsigned char, crypto_generichash_BYTES> a{}, b{};
    crypto_generichash(a.data(), a.size(), reinterpret_cast<const unsigned char*>(stored.data()),
                       stored.size(), nullptr, 0);
    crypto_generichash(b.data(), b.size(), reinterpret_cast<const unsigned char*>(typed.data()), typed.size(),
                       nullptr, 0);
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The costs a hash of this program is made with.
struct Cost {
    unsigned long long ops;
    std::size_t mem;
};
constexpr std::array<Cost, 2> kCosts{{
    {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE},
    {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN},
}};

// Every hash costs the minimum while a MinimumHashCostForTesting lives.
bool g_minimumCost = false;

Cost CostOf(HashCost cost) {
    return cost == HashCost::Minimum || g_minimumCost ? kCosts[1] : kCosts[0];
}

// The text before the salt of an Argon2id hash of `cost`, as libsodium
// writes it (version 19 is the only one it writes): "$argon2id$v=19$m=65536,t=2,p=1$".
std::string Parameters(const Cost& cost) {
    return "$argon2id$v=19$m=" + std::to_string(cost.mem / 1024) + ",t=" + std::to_string(cost.ops) + ",p=1$";
}

// A stored hash is verified only at a cost this program writes: a hash
// asking for more (a table line written to stall every log-on) is refused
// without the work.
bool AtOwnCost(std::string_view stored) {
    return std::any_of(kCosts.begin(), kCosts.end(),
                       [&](const Cost& cost) { return stored.starts_with(Parameters(cost)); });
}

}  // namespace

std::optional<std::string> HashVerificationCode(std::string_view code, HashCost cost) {
    if (!SodiumReady())
        return std::nullopt;
    const Cost chosen = CostOf(cost);
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), code.data(), code.size(), chosen.ops, chosen.mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return std::string(out.data());
}

MinimumHashCostForTesting::MinimumHashCostForTesting() : previous_(g_minimumCost) {
    g_minimumCost = true;
}

MinimumHashCostForTesting::~MinimumHashCostForTesting() {
    g_minimumCost = previous_;
}

bool IsHashedVerificationCode(std::string_view stored) {
    return stored.starts_with("$argon2");
}

bool IsMalformedVerificationHash(std::string_view stored) {
    if (!IsHashedVerificationCode(stored))
        return false;
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return true;
    if (!SodiumReady())
        return false;  // nothing can be said without the library
    // The rehash check decodes every field of the string and fails (-1) on
    // any it cannot read; a whole hash of other costs only asks for a rehash.
    const std::string text(stored);
    return crypto_pwhash_str_needs_rehash(text.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0;
}

std::optional<std::string> StoredVerificationCode(std::string_view value) {
    if (IsHashedVerificationCode(value))
        return std::string(value);
    return HashVerificationCode(value);
}

bool SecretMatches(std::string_view stored, std::string_view typed) {
    if (!SodiumReady())
        return false;
    if (!IsHashedVerificationCode(stored))
        return PlainCodeMatches(stored, typed);
    if (stored.size() >= crypto_pwhash_STRBYTES || !AtOwnCost(stored))
        return false;
    const std::string hash(stored);
    return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

bool CheckVerificationCode(const SiteState& site, std::string_view typed) {
    return SecretMatches(site.VerificationCode, typed);
}

CodeAnswer AskVerificationCode(const Platform& platform, const SiteState& site, const std::string& prompt,
                               const std::string& title) {
    InputRequest request;
    request.prompt = prompt;
    request.title = title;
    request.masked = true;
    std::optional<std::string> typed = AskText(platform, request);
    if (!typed)
        return CodeAnswer::Cancelled;
    CodeAnswer answer = CheckVerificationCode(site, *typed) ? CodeAnswer::Accepted : CodeAnswer::Refused;
    // Do not leave the typed code lying in freed memory.
    sodium_memzero(typed->data(), typed->size());
    return answer;
}

}  // namespace varsen
