#pragma once

#include "service/ConnectionView.h"
#include "service/Notices.h"
#include "service/UpdateChoices.h"
#include "service/WorkProgress.h"

namespace zelvano {

// A whole front end as the service layer asks of it: the main dialog with widgets; tests and the
// command line with scripted answers and a record of the calls. Each part of the service layer
// takes only the parts it uses.
class ServiceHost : public Notices, public ConnectionView, public WorkProgress, public UpdateChoices {};

} // namespace zelvano
