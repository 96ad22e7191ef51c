/*
 * Passes each address to a platform::Fetcher and hands the outcome to the base class: a response
 * with the length of the whole body, or the failure.
 */
#include "notify/web_source.h"

#include "platform/fetch/fetcher.h"

namespace notify {

WebSource::WebSource() : fetcher_(std::make_unique<platform::Fetcher>()) {
    fetcher_->onResponse = [this](platform::Fetcher* fetcher, std::string& response) {
        deliver(response, fetcher->fullLength());
    };
    fetcher_->onFailure = [this](platform::Fetcher*, const platform::FetchFailure& failure) {
        deliverFailure(failure);
    };
}

// Defined here because deleting the fetcher needs its complete type, which the header only
// declares.
WebSource::~WebSource() = default;

void WebSource::fetch(std::string_view address) {
    fetcher_->address = address;
    fetcher_->fetch();
}

}  // namespace notify
