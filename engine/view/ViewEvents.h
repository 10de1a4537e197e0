#pragma once
// The events that the HTML view raises and its host object calls: element clicks, link
// activations and the fetching of http and https resources. Each is a callback bound to its
// receiver; an unbound one is simply not called.
#include <functional>
#include <string>
#include <string_view>

namespace orvel {

class TOrvelElement;  // the document model's; defined above this layer

// El is the clicked element; true means handled, and the click is offered to no further ancestor.
using TOrvelElementClickEvent = std::function<bool(TOrvelElement* El)>;
// Url is the link's href as written in the page, not resolved against the base.
using TOrvelAnchorClickEvent = std::function<void(std::string_view Url)>;
// Url is a resolved http or https URL; the handler appends the resource's bytes to Stream and sets
// Success, which starts false.
using TOrvelFetchUrlEvent = std::function<void(std::string_view Url, std::string& Stream, bool& Success)>;

}  // namespace orvel
