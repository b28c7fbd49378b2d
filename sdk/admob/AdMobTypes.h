#pragma once
// Value types of the simulated Google Mobile Ads SDK, shaped after the SDK's own.
#include <cstdint>
#include <map>
#include <string>

#include "sdk/common/AdSdkEnums.h"

namespace sdk::admob {

// Load error codes of the SDK.
enum class LoadErrorCode : int {
    Internal = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
};

// Show error codes of full-screen content.
enum class FullScreenErrorCode : int {
    Internal = 0,
    AdReused = 1,
    AdNotReady = 2,
    AppNotInForeground = 3,
};

class ResponseInfo {
public:
    ResponseInfo() = default;
    ResponseInfo(std::string responseId, std::string adapter)
        : responseId_(std::move(responseId)), adapter_(std::move(adapter)) {}
    const std::string& GetResponseId() const { return responseId_; }
    const std::string& GetMediationAdapterClassName() const { return adapter_; }
    std::string ToString() const;

private:
    std::string responseId_;
    std::string adapter_;
};

class AdError {
public:
    AdError() = default;
    AdError(int code, std::string message) : code_(code), message_(std::move(message)) {}
    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    std::string GetDomain() const { return "com.google.android.gms.ads"; }
    std::string ToString() const;

private:
    int code_ = 0;
    std::string message_;
};

class LoadAdError : public AdError {
public:
    LoadAdError() = default;
    LoadAdError(int code, std::string message, ResponseInfo info)
        : AdError(code, std::move(message)), info_(std::move(info)) {}
    const ResponseInfo& GetResponseInfo() const { return info_; }
    std::string ToString() const;

private:
    ResponseInfo info_;
};

// A paid impression: Value in micro-units of CurrencyCode.
struct AdValue {
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    int64_t Value = 0;
    std::string CurrencyCode;
    PrecisionType Precision = PrecisionType::Estimated;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

// Size of a banner view in density-independent pixels.
struct AdSize {
    enum class Type { Standard, AnchoredAdaptive };
    // As a width: the whole width of the screen.
    static constexpr int FullWidth = -1;

    int Width = 320;
    int Height = 50;
    Type AdType = Type::Standard;

    AdSize() = default;
    AdSize(int width, int height) : Width(width), Height(height) {}

    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    // The adaptive banner for the current orientation: `width` dp (FullWidth for the screen's
    // width), with the height the SDK picks for it (50 to 90 dp).
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
    bool operator==(const AdSize&) const = default;
};

struct AdRequest {
    // Network extras, such as "collapsible" for a collapsible banner.
    std::map<std::string, std::string> Extras;
};

struct RequestConfiguration {
    std::string TagForChildDirectedTreatment;
    std::string MaxAdContentRating;
};

struct InitializationStatus {
    // Adapter class name -> ready.
    std::map<std::string, bool> AdapterStatusMap;
};

}  // namespace sdk::admob
