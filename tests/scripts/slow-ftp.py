#!/usr/bin/python3
"""An FTP server that sends files slowly, for stopping it in the middle of a transfer.
   slow-ftp.py <port> <user> <password> <root> <bytes per second>"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

port, user, password, root, rate = sys.argv[1:6]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
dtp = ThrottledDTPHandler
dtp.write_limit = int(rate)
handler = FTPHandler
handler.authorizer = authorizer
handler.dtp_handler = dtp
FTPServer(("127.0.0.1", int(port)), handler).serve_forever()
