"""An SMTP server for the tests, on 127.0.0.1 only (Debian's python3-aiosmtpd).

    python3 smtp-peer.py <port> <mail folder> [<certificate.pem> <key.pem>]

Port 0 lets it choose a free one.

With a certificate it requires STARTTLS before anything else and accepts AUTH (PLAIN or LOGIN)
only inside TLS, for the account given in the environment (SMTP_PEER_USER, SMTP_PEER_PASSWORD);
without one it is a plain server that offers no STARTTLS. Each message received is kept in the
folder as <n>.eml, with <n>.envelope beside it ("MAIL FROM:<...>" and one "RCPT TO:<...>" line
per recipient); every session that greets the server adds a line to "sessoes", and every login
tried the account name it gave to "logins" (never the password). A recipient whose address begins with "recusado@" is refused (550), so that a
test can see a message refused after the login. Prints "pronto <port>" when it listens; stops on
SIGTERM.
"""

import errno
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def append_line(folder, name, line):
    with open(os.path.join(folder, name), "a", encoding="utf-8") as f:
        f.write(line + "\n")


class KeepInFolder:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()

    async def handle_HELO(self, server, session, envelope, hostname):
        append_line(self.folder, "sessoes", "HELO " + hostname)
        session.host_name = hostname
        return "250 {}".format(server.hostname)

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        append_line(self.folder, "sessoes", "EHLO " + hostname)
        session.host_name = hostname
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("recusado@"):
            return "550 Destinatario recusado"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        lines = ["MAIL FROM:<%s>" % envelope.mail_from]
        lines += ["RCPT TO:<%s>" % rcpt for rcpt in envelope.rcpt_tos]
        # The next number is the first one the folder lacks: a test that empties the folder
        # between its cases (one server for all of them) starts again from 1.
        with self.lock:
            count = 1
            while os.path.exists(os.path.join(self.folder, "%d.envelope" % count)):
                count += 1
            name = os.path.join(self.folder, str(count))
            with open(name + ".envelope.tmp", "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            with open(name + ".eml.tmp", "wb") as f:
                f.write(envelope.original_content or envelope.content)
            # The envelope first: a test that sees the message sees its envelope too.
            os.rename(name + ".envelope.tmp", name + ".envelope")
            os.rename(name + ".eml.tmp", name + ".eml")
        return "250 Mensagem recebida"


def account_check(folder, user, password):
    def check(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            append_line(folder, "logins", auth_data.login.decode("utf-8", "replace"))
        if (isinstance(auth_data, LoginPassword) and auth_data.login == user
                and auth_data.password == password):
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)
    return check


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listening(handler, port, options):
    """The controller started on `port`, or with port 0 on a free one: a port found free can be
    taken by another program before the server binds it (the tests run side by side), and then
    another one is tried."""
    for _ in range(20):
        controller = Controller(handler, hostname="127.0.0.1", port=port or free_port(), **options)
        try:
            controller.start()
            return controller
        except OSError as error:
            controller.loop.close()
            if port or error.errno != errno.EADDRINUSE:
                raise
    raise OSError(errno.EADDRINUSE, "no free port on 127.0.0.1")


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    options = {}
    if len(sys.argv) >= 5:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        user = os.environ.get("SMTP_PEER_USER", "").encode()
        password = os.environ.get("SMTP_PEER_PASSWORD", "").encode()
        options = dict(tls_context=context, require_starttls=True, auth_require_tls=True,
                       auth_required=True, authenticator=account_check(folder, user, password))
    controller = listening(KeepInFolder(folder), port, options)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    print("pronto", controller.port, flush=True)
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
