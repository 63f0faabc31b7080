#pragma once

#include "tests/support/LocalHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace exq::test {

// The group web server's upload page and folders, standing in on a LocalHttpServer: a multipart
// POST to the page with sgOperacao "I" stores its File part as <dsCaminho>/<nmArquivo> under a
// temporary root, "D" deletes that file; a GET of /<folder>/<name> serves a stored file. A path
// that would leave the root is refused with 400.
class WebFolderStandIn {
public:
    struct Part {
        QByteArray name;
        QByteArray fileName;
        QByteArray contentType;
        QByteArray body;
    };

    explicit WebFolderStandIn(LocalHttpServer& server, const QByteArray& page = "/adm/Upload.aspx");

    // The parts of a multipart/form-data request, in order (empty when it is not one).
    static QList<Part> parts(const LocalHttpServer::Request& request);
    // The bytes stored under the folder and name; empty when there is no such file.
    QByteArray stored(const QString& folder, const QString& name) const;
    bool exists(const QString& folder, const QString& name) const;
    QString root() const { return root_.path(); }

private:
    std::optional<LocalHttpServer::Route> answer(const LocalHttpServer::Request& request) const;
    // The file's place under the root; empty when the path would leave it.
    QString place(const QString& folder, const QString& name) const;

    QTemporaryDir root_;
    QByteArray page_;
};

} // namespace exq::test
