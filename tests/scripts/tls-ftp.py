#!/usr/bin/python3
"""An FTP server for the update's TLS cases, recording every command name it receives
(never an argument) so a test can tell whether USER and PASS ever reached it.

    tls-ftp.py <port> <user> <password> <root> <commands file> tls <cert> <key>
    tls-ftp.py <port> <user> <password> <root> <commands file> plain

tls: explicit TLS required on control and data (AUTH TLS before USER, PROT P).
plain: no TLS offered at all."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

port, user, password, root, commands, mode = sys.argv[1:7]


def recording(base):
    class Recording(base):
        def pre_process_command(self, line, cmd, arg):
            with open(commands, "a") as out:
                out.write(cmd + "\n")
            return super().pre_process_command(line, cmd, arg)
    return Recording


class HandshakingDTP(TLS_DTPHandler):
    # With curl 7.88 the data channel's handshake stalls unless the channel is polled for
    # reading while it is under way.
    def readable(self):
        return self._ssl_accepting or super().readable()


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
if mode == "tls":
    handler = recording(TLS_FTPHandler)
    handler.certfile, handler.keyfile = sys.argv[7], sys.argv[8]
    handler.tls_control_required = True
    handler.tls_data_required = True
    handler.dtp_handler = HandshakingDTP
else:
    handler = recording(FTPHandler)
handler.authorizer = authorizer
FTPServer(("127.0.0.1", int(port)), handler).serve_forever()
