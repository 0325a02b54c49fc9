/*
 * Refreshes a settings asset on disk with the values the backend holds for the game. Run reads the
 * asset, takes from it the identifier and base URLs needed to ask, waits for the answer, has
 * ParseAnswer check it, and writes the merged asset through a temporary file. The small readers
 * above ParseAnswer treat missing and null members as empty but throw on a wrong type, naming the
 * place. Failures that are detected end in a false return with a message, and the asset is
 * replaced only at the very last step.
 */
#include "GameUtils/SettingsImport.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "Engine/Core/JsonText.h"
#include "Engine/Net/HttpClient.h"
#include "GameUtils/RequestManager.h"

namespace Kappora::GameUtils {
namespace {

// Returns false so that a caller can report and leave in one statement; a null message pointer
// means the text is not wanted.
bool Fail(std::string* message, std::string text) {
    if (message) *message = std::move(text);
    return false;
}

// Carries a wrong-type error out of the nested readers; ParseAnswer catches it and turns it into a
// message.
struct AnswerError {
    std::string text;
};

const Engine::Json& Member(const Engine::Json& object, const char* name, const std::string& path) {
    // Static because a reference to it is returned. A missing member and an explicit null thus
    // look the same to the callers.
    static const Engine::Json null;
    if (!object.is_object()) throw AnswerError{path + ": expected an object"};
    const auto it = object.find(name);
    return it == object.end() ? null : *it;
}

// A used text member: a string, or null / missing for "".
std::string Text(const Engine::Json& object, const char* name, const std::string& path) {
    const Engine::Json& v = Member(object, name, path);
    if (v.is_null()) return "";
    // The path builds up with the nesting, so a number in place of the token reports
    // "data.mmps.adjust.app_token: expected a string".
    if (!v.is_string()) throw AnswerError{path + "." + name + ": expected a string"};
    return v.get<std::string>();
}

bool Flag(const Engine::Json& object, const char* name, const std::string& path) {
    const Engine::Json& v = Member(object, name, path);
    if (v.is_null()) return false;
    // Strict on purpose of type: 1 or "true" is an error, while a missing flag counts as false.
    if (!v.is_boolean()) throw AnswerError{path + "." + name + ": expected true or false"};
    return v.get<bool>();
}

// A nested record: an object, or null / missing for an empty one.
const Engine::Json& Object(const Engine::Json& object, const char* name, const std::string& path) {
    // Returning a shared empty object lets lookups be chained: if "applovin" is missing, "adunits"
    // is looked up in the empty object, and every unit ends up as "".
    static const Engine::Json empty = Engine::Json::object();
    const Engine::Json& v = Member(object, name, path);
    if (v.is_null()) return empty;
    if (!v.is_object()) throw AnswerError{path + "." + name + ": expected an object"};
    return v;
}

KPConfig::ApplovinAdUnitsOsData Units(const Engine::Json& units, const char* os, const std::string& path) {
    const Engine::Json& o = Object(units, os, path);
    const std::string at = path + "." + os;
    // The values are matched by position, so this order must follow the member order of the
    // returned struct.
    return {Text(o, "interstitial", at), Text(o, "rewarded", at), Text(o, "banner", at)};
}

std::string ReadFile(const std::filesystem::path& file, bool* ok) {
    // Binary mode keeps the bytes as they are in the file.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    *ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

}  // namespace

bool SettingsImport::ParseAnswer(const std::string& body, KPConfig::DataData& out, std::string* error) {
    Engine::Json answer;
    std::string parseError;
    if (!Engine::ParseJsonText(body, answer, &parseError)) return Fail(error, "the answer is " + parseError);
    try {
        // The member must be present, but a null one passes as an empty object. The result then
        // has an empty name, which Run refuses.
        if (!answer.is_object() || !answer.contains("data")) throw AnswerError{"the answer has no \"data\" object"};
        const Engine::Json& d = Object(answer, "data", "answer");
        const std::string at = "data";
        // Filled locally and moved to the caller at the end, so a malformed answer leaves out
        // untouched.
        KPConfig::InfosData infos;
        infos.key = Text(d, "key", at);
        infos.name = Text(d, "name", at);
        infos.android_key = Text(d, "android_key", at);
        infos.ios_key = Text(d, "ios_key", at);
        infos.facebook_app_id = Text(d, "facebook_app_id", at);
        infos.admob_android_app_id = Text(d, "admob_android_app_id", at);
        infos.admob_ios_app_id = Text(d, "admob_ios_app_id", at);
        infos.google_services_ios = Text(d, "google_services_ios", at);
        infos.google_services_android = Text(d, "google_services_android", at);
        const Engine::Json& units = Object(Object(d, "applovin", at), "adunits", at + ".applovin");
        infos.applovin.adunits.ios = Units(units, "ios", at + ".applovin.adunits");
        infos.applovin.adunits.android = Units(units, "android", at + ".applovin.adunits");
        const Engine::Json& mmps = Object(d, "mmps", at);
        const Engine::Json& adjust = Object(mmps, "adjust", at + ".mmps");
        infos.mmps.adjust.active = Flag(adjust, "active", at + ".mmps.adjust");
        infos.mmps.adjust.app_token = Text(adjust, "app_token", at + ".mmps.adjust");
        infos.mmps.tenjin.active = Flag(Object(mmps, "tenjin", at + ".mmps"), "active", at + ".mmps.tenjin");
        out.data = std::move(infos);
        return true;
    } catch (const AnswerError& e) {
        return Fail(error, "the answer is malformed: " + e.text);
    }
}

bool SettingsImport::Run(const std::filesystem::path& assetFile, std::string* message, double timeoutSeconds) {
    const std::string where = assetFile.string();
    bool readOk = false;
    const std::string text = ReadFile(assetFile, &readOk);
    // An empty file is treated like an unreadable one.
    if (!readOk || text.empty()) return Fail(message, where + ": cannot be read");
    // The ordered type keeps the members in their file order, so the asset is written back without
    // reshuffling.
    Engine::OrderedJson asset;
    std::string parseError;
    if (!Engine::ParseJsonText(text, asset, &parseError)) return Fail(message, where + ": " + parseError);
    // The object test comes first because the later tests look up members.
    if (!asset.is_object() || asset.value("type", "") != "KPConfig" || !asset.contains("fields") || !asset["fields"].is_object())
        return Fail(message, where + ": not a KPConfig settings asset ({\"type\": \"KPConfig\", \"fields\": {...}})");
    // A reference into the document, not a copy: the assignments further down change what is
    // written out.
    Engine::OrderedJson& fields = asset["fields"];

    // The settings that decide where to ask; the rest of the asset is only written back.
    KPConfig config;
    const auto readText = [&](const char* name, std::string& out) {
        // A missing or non-text field leaves the default from KPConfig in place.
        if (fields.contains(name) && fields[name].is_string()) out = fields[name].get<std::string>();
    };
    readText("gameKpId", config.gameKpId);
    readText("RequestUrlProd", config.RequestUrlProd);
    readText("RequestUrlDev", config.RequestUrlDev);
    // Tested before any request, as the identifier is part of the URL.
    if (config.gameKpId.empty()) return Fail(message, where + ": gameKpId is empty, so there is nothing to import");
    // Sets the static bases that the URL builder reads next, so it must come first; an override
    // for this run still wins.
    RequestManager::Configure(config);
    // The path becomes "games/setting/", the encoded identifier, "/" and the encoded Android
    // identifier. The true argument selects the production base whatever the development switch
    // says.
    const std::string url = RequestManager::GetUrlEmptyStatic(
        "games/setting/" + RequestManager::EncodeQueryValue(config.gameKpId) + "/" + RequestManager::EncodeQueryValue(config.GetAndroidId()),
        true);

    // A client of its own, on which this call blocks until the answer or the time limit.
    Engine::HttpClient client;
    auto request = Engine::HttpRequest::Get(url);
    request->SetRequestHeader("Content-Type", "application/json");
    client.Send(request);
    // The error flags and the body are looked at only once the wait has succeeded.
    if (!client.WaitFor(*request, timeoutSeconds)) return Fail(message, url + ": no answer within " + std::to_string(timeoutSeconds) + " s");
    if (request->isNetworkError()) return Fail(message, url + ": " + request->error());
    if (request->isHttpError()) return Fail(message, url + ": " + request->error());

    KPConfig::DataData answer;
    std::string error;
    if (!ParseAnswer(request->text(), answer, &error)) return Fail(message, url + ": " + error + "; " + where + " is unchanged");
    // Guards the asset against an answer that is well formed but empty, which would otherwise
    // overwrite its values with blanks.
    if (answer.data.name.empty()) return Fail(message, url + ": the answer names no game (data.name is empty); " + where + " is unchanged");
    // Moves the answer into the settings object, from which the lines below copy it to the
    // document.
    config.ApplyImport(answer);

    // Only the fields listed here are replaced or added; the others keep the values read from the
    // file.
    fields["Name"] = config.Name;
    fields["FbAppId"] = config.FbAppId;
    fields["appleId"] = config.appleId;
    fields["AdMobAndroidAppId"] = config.AdMobAndroidAppId;
    fields["AdMobIosAppId"] = config.AdMobIosAppId;
    fields["IosInterstitial"] = config.IosInterstitial;
    fields["IosRewarded"] = config.IosRewarded;
    fields["IosBanner"] = config.IosBanner;
    fields["AndroidInterstitial"] = config.AndroidInterstitial;
    fields["AndroidRewarded"] = config.AndroidRewarded;
    fields["AndroidBanner"] = config.AndroidBanner;
    fields["MmpAdjust"] = config.MmpAdjust;
    fields["MmpAdjustAppToken"] = config.MmpAdjustAppToken;
    fields["MmpTenjin"] = config.MmpTenjin;

    // A whole new file, renamed over the old one, so a failed write never leaves half an asset.
    const std::filesystem::path temporary = where + ".tmp-" + std::to_string(::getpid());
    {
        // The enclosing block ends the stream's life, which closes the file before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << asset.dump(1) << "\n";
        // Flushing here pushes out buffered text, so a write error shows up while the old asset is
        // still in place.
        if (!out.flush()) {
            std::error_code ec;
            // The error-code form does not throw, and a failed removal does not hide the write
            // error being reported.
            std::filesystem::remove(temporary, ec);
            return Fail(message, temporary.string() + ": cannot be written; " + where + " is unchanged");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, assetFile, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return Fail(message, where + ": cannot be replaced (" + ec.message() + ")");
    }
    if (message) *message = "imported the settings of \"" + config.Name + "\" from " + url + " into " + where;
    return true;
}

}  // namespace Kappora::GameUtils
