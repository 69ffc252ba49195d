/*
 * Keeps one counted reference on a shared VertexServer for each client that has one. The
 * constructors and setServer take a reference, and releaseServer and the destructor give it back.
 * The server's deref deletes it when the last reference goes. Copies and assignment share the
 * server; only detach makes a private copy, and only while another reference exists.
 */
#include "shapes/vertexclient.h"

#include <memory>
#include <ostream>

template <typename T>
VertexClient<T>::VertexClient() : server(nullptr) {}

template <typename T>
VertexClient<T>::VertexClient(int space, int size, int capacity, int growth)
    : server(new VertexServer<T>(space, size, capacity, growth)) {
  server->ref();
}

template <typename T>
VertexClient<T>::VertexClient(const VertexClient& other) : server(other.server) {
  if (server != nullptr) server->ref();
}

template <typename T>
VertexClient<T>& VertexClient<T>::operator=(const VertexClient& other) {
  assign(other);
  return *this;
}

template <typename T>
void VertexClient<T>::assign(const VertexClient& other) {
  if (&other == this) return;
  if (other.server != nullptr)
    setServer(*other.server);
  else
    releaseServer();
}

template <typename T>
VertexClient<T>::~VertexClient() {
  releaseServer();
}

template <typename T>
void VertexClient<T>::detach() {
  // Nothing to copy without a server, or when this client holds the only reference, since then no
  // other shape sees these coordinates.
  if (server == nullptr || server->getRefs() <= 1) return;
  // Copy before letting go: the shared server stays alive for the others, and
  // a failed copy leaves this client on it.
  auto copy = std::make_unique<VertexServer<T>>(*server);
  server->deref();
  server = copy.release();
  server->ref();
}

template <typename T>
void VertexClient<T>::setServer(VertexServer<T>& s) {
  if (&s == server) return;
  releaseServer();
  server = &s;
  server->ref();
}

template <typename T>
void VertexClient<T>::releaseServer() {
  if (server == nullptr) return;
  // The pointer is cleared before deref, so the client never keeps a server that this deref may
  // have just deleted.
  VertexServer<T>* old = server;
  server = nullptr;
  old->deref();
}

template <typename T>
void VertexClient<T>::print(const std::string& label, std::ostream& out) const {
  if (!label.empty()) out << label << std::endl;
  if (server != nullptr)
    server->print(" Server:", out);
  else
    out << " Server: (nil)" << std::endl;
}

template class VertexClient<int>;
template class VertexClient<float>;
template class VertexClient<double>;
template class VertexClient<long double>;
