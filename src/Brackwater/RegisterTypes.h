// Registers the framework's components and settings assets with the content loader; called once at
// start-up, before any content is read.
#pragma once

namespace Brackwater {

void RegisterTypes();

} // namespace Brackwater
