#!/usr/bin/python3
"""An FTP server on 127.0.0.1 for the update's tests of a shop's line:

    test-ftp.py <port> <user> <password> <root> [--rate BYTES_PER_SECOND]
                [--commands FILE] [--tls CERT KEY] [--write] [--no-read-user NAME]

--rate      sends files slowly, for stopping the server in the middle of a transfer
            (without --tls)
--commands  appends the name of every command received (never its argument, but REST's
            offset) to FILE, so a test can tell whether USER and PASS ever reached the
            server, or from where a transfer went on
--tls       explicit TLS required on control and data (AUTH TLS before USER, PROT P)
--write     the account may also make folders and put, append, rename and delete files
            (the stations' label journals)
--no-read-user  a second account of that name, same password, that may list but not read
--no-size   answers SIZE with 502, as servers without it do
--no-overwrite  refuses a STOR or RNTO onto a file that exists (ProFTPD's AllowOverwrite off)
--autorename    a STOR onto a file that exists writes NAME.1 (.2, …) instead (Pure-FTPd's
            --autorename)
--refuse-day DAY  refuses every STOR and APPE of a file whose name begins with DAY

The account of the tests' servers is in ftp-account beside this script; every test and
script starts its FTP server with this program."""
import argparse
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("port", type=int)
parser.add_argument("user")
parser.add_argument("password")
parser.add_argument("root")
parser.add_argument("--rate", type=int)
parser.add_argument("--commands")
parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
parser.add_argument("--write", action="store_true")
parser.add_argument("--no-read-user")
parser.add_argument("--no-size", action="store_true")
parser.add_argument("--no-overwrite", action="store_true")
parser.add_argument("--autorename", action="store_true")
parser.add_argument("--refuse-day")
args = parser.parse_args()


class HandshakingDTP(TLS_DTPHandler):
    # With curl 7.88 the data channel's handshake stalls unless the channel is polled for
    # reading while it is under way.
    def readable(self):
        return self._ssl_accepting or super().readable()


base = TLS_FTPHandler if args.tls else FTPHandler


class Handler(base):
    def pre_process_command(self, line, cmd, arg):
        if args.commands:
            with open(args.commands, "a") as out:
                # REST's offset is no secret and tells where a transfer went on from.
                out.write(f"{cmd} {arg}\n" if cmd == "REST" else cmd + "\n")
        return super().pre_process_command(line, cmd, arg)

    def ftp_SIZE(self, path):
        if args.no_size:
            self.respond("502 Command not implemented.")
            return
        return super().ftp_SIZE(path)

    def ftp_STOR(self, file, mode="w"):
        if args.refuse_day and os.path.basename(file).startswith(args.refuse_day):
            self.respond("550 Not enough space for this file.")
            return
        if mode == "w" and not self._restart_position and os.path.exists(file):
            if args.no_overwrite:
                self.respond("550 Overwrite permission denied.")
                return
            if args.autorename:
                n = 1
                while os.path.exists(f"{file}.{n}"):
                    n += 1
                file = f"{file}.{n}"
        return super().ftp_STOR(file, mode)

    def ftp_RNTO(self, path):
        if args.no_overwrite and os.path.exists(path):
            self.respond("550 Rename permission denied.")
            return
        return super().ftp_RNTO(path)


if args.tls:
    Handler.certfile, Handler.keyfile = args.tls
    Handler.tls_control_required = True
    Handler.tls_data_required = True
    Handler.dtp_handler = HandshakingDTP
elif args.rate:
    Handler.dtp_handler = ThrottledDTPHandler
    Handler.dtp_handler.read_limit = Handler.dtp_handler.write_limit = args.rate
authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root,
                    perm="elradfmwMT" if args.write else "elr")
if args.no_read_user:
    authorizer.add_user(args.no_read_user, args.password, args.root, perm="el")
Handler.authorizer = authorizer
FTPServer(("127.0.0.1", args.port), Handler).serve_forever()
