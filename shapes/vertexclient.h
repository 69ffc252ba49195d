// VertexClient<T>: the handle through which a shape refers to a vertex server,
// holding exactly one reference on it. Root of the shape hierarchy. Copies
// and assignments share the server; only detach() copies coordinates, and
// nothing calls it implicitly.
#ifndef CORVANE_SHAPES_VERTEXCLIENT_H
#define CORVANE_SHAPES_VERTEXCLIENT_H

#include <iosfwd>
#include <string>

#include "shapes/vertexserver.h"

template <typename T>
class VertexClient {
public:
  VertexClient();
  // A new server, referenced by this client only.
  VertexClient(int space, int size, int capacity, int growth);
  VertexClient(const VertexClient& other);

  // Runs the most derived assign().
  virtual VertexClient& operator=(const VertexClient& other);
  // Shares the other's server; a client without one makes this one drop its own.
  virtual void assign(const VertexClient& other);
  virtual ~VertexClient();
  // Copy on write: a private copy of the server when others refer to it too.
  virtual void detach();

  // Adopts the server (one reference), releasing the current one.
  void setServer(VertexServer<T>& server);
  VertexServer<T>* getServer() { return server; }
  const VertexServer<T>* getServer() const { return server; }

  void print(const std::string& label, std::ostream& out) const;

protected:
  void releaseServer();

  VertexServer<T>* server;
};

#endif
