#!/usr/bin/python3
"""A python-socketio server for the Socket.IO client tests (WebSocket transport only).

It plays the service's side of the QR sign-in: on connect it sends "qr_code"; on
"check_token" it answers "api_key". It prints one line per happening on stdout, and takes
commands on stdin, one per line:
  new_token | disconnect_all | count | emit <event> <json args list> | quit
  names <count> <characters> distinct|same   (events with long names, then "names_done")
"""
import argparse
import asyncio
import json
import sys
import threading

import socketio
from aiohttp import web


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--ping-interval", type=float, default=25)
    parser.add_argument("--ping-timeout", type=float, default=20)
    parser.add_argument("--namespace", default="/")
    parser.add_argument("--no-qr-on-connect", action="store_true",
                        help="send no qr_code on connect (only on an emit command)")
    parser.add_argument("--objects-before-ack", default="",
                        help="EVENTS:CHARACTERS: from the connect handler, before the namespace is "
                             "acknowledged, send EVENTS events of [{},{},...] holding CHARACTERS in all")
    args = parser.parse_args()

    sio = socketio.AsyncServer(async_mode="aiohttp", transports=["websocket"],
                               ping_interval=args.ping_interval, ping_timeout=args.ping_timeout,
                               cors_allowed_origins="*")
    app = web.Application()
    sio.attach(app)
    ns = args.namespace
    clients = set()

    def say(*parts):
        print(" ".join(str(p) for p in parts), flush=True)

    @sio.on("connect", namespace=ns)
    async def on_connect(sid, environ):
        clients.add(sid)
        say("connect", sid, environ.get("QUERY_STRING", ""))
        if not args.no_qr_on_connect:
            await sio.emit("qr_code", {"data": "https://velmora.test/qr/" + sid[:6]}, to=sid, namespace=ns)
        if args.objects_before_ack:
            events, characters = (int(n) for n in args.objects_before_ack.split(":"))
            # Each "{}," is three characters of the event's text.
            each = [{}] * max(1, characters // events // 3)
            for _ in range(events):
                await sio.emit("qr_code", each, to=sid, namespace=ns)
            say("sent_before_ack", events)

    @sio.on("disconnect", namespace=ns)
    async def on_disconnect(sid):
        clients.discard(sid)
        say("disconnect", sid)

    @sio.on("check_token", namespace=ns)
    async def on_check_token(sid, *data):
        say("check_token", sid, json.dumps(list(data)))
        if len(data) == 1 and isinstance(data[0], str):
            await sio.emit("api_key", {"easy_login_token": "elt-" + data[0]}, to=sid, namespace=ns)

    async def command(line):
        words = line.split(" ", 2)
        if words[0] == "new_token":
            await sio.emit("new_token", namespace=ns)
        elif words[0] == "disconnect_all":
            for sid in list(clients):
                await sio.disconnect(sid, namespace=ns)
        elif words[0] == "count":
            say("count", len(clients))
        elif words[0] == "emit":
            data = json.loads(words[2])
            await sio.emit(words[1], tuple(data) if len(data) != 1 else data[0], namespace=ns)
            say("emitted", words[1])
        elif words[0] == "names":
            count, characters, kind = line.split(" ")[1:4]
            for i in range(int(count)):
                tag = str(i) if kind == "distinct" else "0"
                await sio.emit(tag.rjust(int(characters), "n"), 1, namespace=ns)
                # A short pause, so the client takes each event before the next one is sent.
                await asyncio.sleep(0.001)
            await sio.emit("names_done", int(count), namespace=ns)
            say("names_sent", count)
        elif words[0] == "quit":
            say("bye")
            sys.stdout.flush()
            import os
            os._exit(0)

    async def serve():
        runner = web.AppRunner(app)
        await runner.setup()
        site = web.TCPSite(runner, "127.0.0.1", args.port, reuse_address=True)
        await site.start()
        port = site._server.sockets[0].getsockname()[1]
        say("listening", port)
        loop = asyncio.get_running_loop()

        def read_stdin():
            for line in sys.stdin:
                asyncio.run_coroutine_threadsafe(command(line.strip()), loop)
            asyncio.run_coroutine_threadsafe(command("quit"), loop)

        threading.Thread(target=read_stdin, daemon=True).start()
        await asyncio.Event().wait()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
