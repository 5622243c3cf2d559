// Beast file: the test server over TLS.
#include "tools/test_server/listener_impl.hpp"

namespace tsrv {
std::shared_ptr<Listener> make_tls_listener(boost::asio::io_context& io, Core& core, const Options& opts,
                                            std::string& err) {
    return detail::make_listener<true>(io, core, opts, err);
}
} // namespace tsrv
