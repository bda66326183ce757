#!/bin/sh
# Makes the certificates of the wire tests' TLS servers (tests/web/tls_*.pem):
# a test root, and servers for 127.0.0.1 and localhost signed by it (good,
# expired, for another name) or by themselves. Run once; the outputs are kept
# in the repository so no test needs openssl. Fixed dates keep them valid (or
# expired) whenever the tests run.
set -eu
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir db && touch db/index && echo 1000 > db/serial
cat > ca.cnf <<'EOF'
[ca]
default_ca = test
[test]
database = db/index
serial = db/serial
new_certs_dir = db
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
[any]
commonName = supplied
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = @loopback
[other]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = DNS:other-name.invalid
[self]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = @loopback
[loopback]
DNS.1 = localhost
IP.1 = 127.0.0.1
EOF

openssl genrsa -out root.key 2048 2>/dev/null
openssl genrsa -out server.key 2048 2>/dev/null
openssl req -new -key root.key -subj "/CN=KTV Finder wire test root" -out root.csr
openssl ca -batch -config ca.cnf -selfsign -keyfile root.key -in root.csr -extensions root \
  -startdate 20200101000000Z -enddate 20491231000000Z -out root.pem 2>/dev/null
openssl req -new -key server.key -subj "/CN=localhost" -out server.csr

sign() {  # name extensions start end
  openssl ca -batch -config ca.cnf -cert root.pem -keyfile root.key -in server.csr \
    -extensions "$2" -startdate "$3" -enddate "$4" -out "$1.pem" 2>/dev/null
}
sign trusted server 20200101000000Z 20491231000000Z
sign expired server 20200101000000Z 20210101000000Z
sign other_name other 20200101000000Z 20491231000000Z
openssl ca -batch -config ca.cnf -selfsign -keyfile server.key -in server.csr -extensions self \
  -startdate 20200101000000Z -enddate 20491231000000Z -out self_signed.pem 2>/dev/null

keep() {  # file description
  { echo "$2"; openssl x509 -in "$1.pem"; } > "$out/tls_$1.pem"
}
keep root "Test root certificate of the wire tests (trusted by the tests that say so, never by the program)."
keep trusted "Server certificate for localhost and 127.0.0.1, signed by tls_root.pem, valid 2020-2049."
keep expired "Server certificate for localhost and 127.0.0.1, signed by tls_root.pem, expired on 2021-01-01."
keep other_name "Server certificate for other-name.invalid only, signed by tls_root.pem, valid 2020-2049."
keep self_signed "Self-signed server certificate for localhost and 127.0.0.1, valid 2020-2049."
{ echo "Private key of the tls_*.pem server certificates, for the wire tests' TLS servers only."
  cat server.key; } > "$out/tls_key.pem"
